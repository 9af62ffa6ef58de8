#version 120
// Fragment stage of the partial physical property program: writes the
// property colour of each layer into the property buffer, the eye-space
// normal (bent by the normal map, which the material binds on unit 1 for
// this program, when "bUseBumpMap" is 1) packed
// into 0..1, with the layer's alpha. The pattern meshes read the buffer back
// as a normal map at their window position.

uniform sampler2D sTexture0;
uniform sampler2D sTexture1;
uniform int bUseBumpMap;
uniform int blendMode;
uniform float currentAlpha;

varying vec3 vEyeNormal;
varying vec3 vEyePosition;

// Blend variants of the layer's alpha.
const int kLayerAlpha = 0;
const int kImageAlpha = 1;

// The map's picture holds a tangent-space normal (x along the picture's
// width, y up it, z off the cloth), as the generated maps do. The frame is
// the one the map's coordinates span on the surface, found from their
// change across the pixel, so the pattern meshes need no tangents.
vec3 BentNormal(vec3 n, vec2 uv)
{
    vec3 dpx = dFdx(vEyePosition), dpy = dFdy(vEyePosition);
    vec2 duvx = dFdx(uv), duvy = dFdy(uv);
    vec3 px = cross(n, dpx), py = cross(dpy, n);
    vec3 t = py * duvx.x + px * duvy.x;
    vec3 b = py * duvx.y + px * duvy.y;
    float size = max(dot(t, t), dot(b, b));
    // A piece seen edge-on, or a placement that does not change across
    // the pixel, spans no frame.
    if (size <= 0.0) return n;
    float scale = inversesqrt(size);
    vec3 m = texture2D(sTexture1, uv).rgb * 2.0 - 1.0;
    return normalize(mat3(t * scale, b * scale, n) * m);
}

void main()
{
    vec3 n = normalize(vEyeNormal);
    if (!gl_FrontFacing) n = -n;
    if (bUseBumpMap == 1) n = BentNormal(n, gl_TexCoord[1].st);
    float alpha = currentAlpha;
    if (blendMode == kImageAlpha) alpha *= texture2D(sTexture0, gl_TexCoord[0].st).a;
    gl_FragColor = vec4(n * 0.5 + 0.5, alpha);
}
