#version 120
// Fragment stage of the partial physical property program: writes the
// property colour of each layer into the property buffer, the eye-space
// normal (bent by the bump map, which the material binds on unit 1 for
// this program, when "bUseBumpMap" is 1) packed
// into 0..1, with the layer's alpha. The pattern meshes read the buffer back
// as a normal map at their window position.

uniform sampler2D sTexture0;
uniform sampler2D sTexture1;
uniform int bUseBumpMap;
uniform int blendMode;
uniform float currentAlpha;

varying vec3 vEyeNormal;

// Blend variants of the layer's alpha.
const int kLayerAlpha = 0;
const int kImageAlpha = 1;

// How far a unit step of the bump height bends the normal.
const float kBumpStrength = 4.0;

void main()
{
    vec3 n = normalize(vEyeNormal);
    if (!gl_FrontFacing) n = -n;
    if (bUseBumpMap == 1) {
        float height = texture2D(sTexture1, gl_TexCoord[1].st).r;
        vec2 slope = vec2(dFdx(height), dFdy(height)) * kBumpStrength;
        n = normalize(vec3(n.xy - slope, n.z));
    }
    float alpha = currentAlpha;
    if (blendMode == kImageAlpha) alpha *= texture2D(sTexture0, gl_TexCoord[0].st).a;
    gl_FragColor = vec4(n * 0.5 + 0.5, alpha);
}
