#version 120
// Vertex stage of the main and cartoon programs: eye-space position and
// normal for per-fragment lighting, the material units' texture coordinates
// and the shadow unit's eye-linear coordinates (its eye planes are the
// identity, so they are the eye position itself). Prints drawn over the
// cloth pull their window depth towards the eye by "positionOffset" steps.

uniform int uShadowMapIndex;
uniform float positionOffset;

// One offset step in normalised depth, as in the overlay program.
const float kDepthStep = 0.0002;

varying vec3 vEyePosition;
varying vec3 vEyeNormal;
varying vec4 vShadowCoord;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vEyePosition = eye.xyz;
    vEyeNormal = gl_NormalMatrix * gl_Normal;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_TextureMatrix[2] * gl_MultiTexCoord2;
    gl_TexCoord[3] = gl_TextureMatrix[3] * gl_MultiTexCoord3;
    vShadowCoord = uShadowMapIndex >= 0 ? gl_TextureMatrix[uShadowMapIndex] * eye : vec4(0.0);
    gl_Position = ftransform();
    gl_Position.z -= positionOffset * kDepthStep * gl_Position.w;
}
