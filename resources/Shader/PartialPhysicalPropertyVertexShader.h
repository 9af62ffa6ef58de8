#version 120
// Vertex stage of the partial physical property program: the eye-space
// normal and the two material units' texture coordinates.

varying vec3 vEyeNormal;

void main()
{
    vEyeNormal = gl_NormalMatrix * gl_Normal;
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1;
    gl_Position = ftransform();
}
