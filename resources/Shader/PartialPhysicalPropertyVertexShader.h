#version 120
// Vertex stage of the partial physical property program: the eye-space
// normal and position, the colour image's texture coordinates on unit 0 and the bump
// map's on unit 1. The pattern meshes give every unit their one coordinate
// set (set 0): the bump map takes it through its own unit's texture matrix,
// so that it lies where the lit pass lays it whatever its place in the
// material's list. The seam bands
// drawn over a pattern pull their window depth towards the eye by
// "positionOffset" steps.

uniform float positionOffset;

// One offset step in normalised depth, as in the overlay program.
const float kDepthStep = 0.0002;

varying vec3 vEyeNormal;
varying vec3 vEyePosition;

void main()
{
    vEyeNormal = gl_NormalMatrix * gl_Normal;
    vEyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord0;
    gl_Position = ftransform();
    gl_Position.z -= positionOffset * kDepthStep * gl_Position.w;
}
