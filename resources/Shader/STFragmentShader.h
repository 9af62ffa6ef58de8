#version 120
// Fragment stage of the main program: the fixed-function lighting formula per
// fragment for "uLightCount" lights (directional and point), two-sided on
// request, the material textures by the kinds packed into the fog end, the
// shadow of one light and the property buffer as a normal map. Unlit drawing
// keeps the vertex colour; an unlit fragment of alpha 0 (the floor) shows
// only the shadow that falls on it, as darkness with alpha.

// Number of bands the diffuse and specular terms are cut into; 0: smooth.
#define LIGHT_BANDS 0

uniform int bUseLight;
uniform int bUseDoubleSidedLighting;
uniform sampler2D sTexture0;
uniform sampler2D sTexture1;
uniform sampler2D sTexture2;
uniform sampler2D sTexture3;
uniform sampler2DShadow shadowMap;
uniform int uShadowMapIndex;
uniform int uLightCount;
uniform int uShadowLightIndex;
uniform int bUseNormal;
uniform sampler2D normalMapTexture;
uniform vec2 viewport;

// The view builds the program for its light count: a loop of fixed length
// is unrolled, which software renderers shade several times faster than
// one that stops at the count.
#ifndef LIGHT_SLOTS
#define LIGHT_SLOTS gl_MaxLights
#endif
// Likewise it says which slots hold point lights and whether any mesh reads
// the property buffer: a branch on a uniform costs both sides there.
#ifndef LIGHT_IS_POINT
#define LIGHT_IS_POINT(i) (gl_LightSource[i].position.w != 0.0)
#endif
#ifndef PROPERTY_LAYER
#define PROPERTY_LAYER 1
#endif
// And how many of the first texture units any material gives a kind: the
// units past them would only sample and be masked away.
#ifndef TEXTURE_UNITS
#define TEXTURE_UNITS 4
#endif

varying vec3 vEyePosition;
varying vec3 vEyeNormal;
varying vec4 vShadowCoord;

// How much light a full shadow takes away.
const float kShadowDarkness = 0.5;

// Texture kind codes of the material drawing.
const int kColour = 0;
const int kAmbient = 1;
const int kDiffuse = 2;
const int kSpecular = 3;
const int kOpacity = 4;

// The kind on the unit whose digit sits at place (100000 for unit 0), -1
// for none: each digit is 9 - kind, 0 for a unit without a known kind.
int KindAt(float place)
{
    float digit = mod(floor(gl_Fog.end / place + 0.001), 10.0);
    return digit < 0.5 ? -1 : 9 - int(digit + 0.5);
}

float Band(float value)
{
#if LIGHT_BANDS > 0
    return floor(value * float(LIGHT_BANDS) + 0.5) / float(LIGHT_BANDS);
#else
    return value;
#endif
}

// 1 lit by the shadow light, down to 1 - darkness in its full shadow.
float ShadowFactor()
{
    if (uShadowMapIndex < 0 || vShadowCoord.q <= 0.0) return 1.0;
    float visible = shadow2DProj(shadowMap, vShadowCoord).r;
    return 1.0 - kShadowDarkness * (1.0 - visible);
}

struct Material {
    vec4 emission;
    vec4 ambient;
    vec4 diffuse;
    vec4 specular;
    float shininess;
};

Material FaceMaterial(bool back)
{
    Material m;
    if (back) {
        m.emission = gl_BackMaterial.emission;
        m.ambient = gl_BackMaterial.ambient;
        m.diffuse = gl_BackMaterial.diffuse;
        m.specular = gl_BackMaterial.specular;
        m.shininess = gl_BackMaterial.shininess;
    } else {
        m.emission = gl_FrontMaterial.emission;
        m.ambient = gl_FrontMaterial.ambient;
        m.diffuse = gl_FrontMaterial.diffuse;
        m.specular = gl_FrontMaterial.specular;
        m.shininess = gl_FrontMaterial.shininess;
    }
    return m;
}

// The lower unit whose sample the unit whose digit sits at place (10000
// for unit 0) takes, the same picture, coordinates and sampler state; -1
// for its own.
int SourceAt(float place)
{
    return int(mod(floor(gl_Fog.density / place + 0.001), 10.0) + 0.5) - 1;
}

// A unit the program does not sample takes its kind from its source's
// sample; without a source it shows nothing (the frame is drawn again).
vec4 SharedSample(int source, vec4 t0, vec4 t1, vec4 t2, out bool found)
{
    found = source >= 0 && source < TEXTURE_UNITS;
    return source == 0 ? t0 : source == 1 ? t1 : t2;
}

void ApplyTexture(vec4 t, int kind, bool imageAlpha, inout Material m, inout vec4 modulate)
{
    if (kind < 0) return;
    if (kind == kColour) modulate *= imageAlpha ? t : vec4(t.rgb, 1.0);
    else if (kind == kAmbient) m.ambient *= t;
    else if (kind == kDiffuse) m.diffuse.rgb *= t.rgb;
    else if (kind == kSpecular) m.specular *= t;
    else if (kind == kOpacity) modulate.a *= dot(t.rgb, vec3(0.299, 0.587, 0.114)) * t.a;
}

void main()
{
    float shadow = ShadowFactor();
    if (bUseLight == 0) {
        vec4 colour = gl_Color;
        if (colour.a <= 0.0) colour = vec4(0.0, 0.0, 0.0, 1.0 - shadow);
        gl_FragColor = colour;
        return;
    }

    bool back = bUseDoubleSidedLighting == 1 && !gl_FrontFacing;
    vec3 n = normalize(vEyeNormal);
#if PROPERTY_LAYER
    if (bUseNormal == 1) {
        // The layers are blended in: the buffer holds each normal times
        // its alpha, summed, so their mean is the colour over the alpha.
        vec4 p = texture2D(normalMapTexture, gl_FragCoord.xy / viewport);
        if (p.a > 0.0) n = normalize(mix(n, clamp(p.rgb / p.a, 0.0, 1.0) * 2.0 - 1.0, min(p.a, 1.0)));
    } else
#endif
    if (bUseNormal == 2) {
        // The frame skipped the property pass: its only layer here would be
        // this surface's own normal, as the pass stores it (alpha 0.4 over
        // nothing, 8 bits a channel).
        vec3 own = gl_FrontFacing ? n : -n;
        vec3 stored = floor((own * 0.5 + 0.5) * 0.4 * 255.0 + 0.5) / 255.0;
        n = normalize(mix(n, clamp(stored * (255.0 / 102.0), 0.0, 1.0) * 2.0 - 1.0, 102.0 / 255.0));
    }
    if (back) n = -n;

    Material m = FaceMaterial(back);
    // The material drawing sets the flag for transparent materials: only
    // they let the colour image's alpha through.
    bool imageAlpha = gl_Fog.start > 0.5;
    vec4 modulate = vec4(1.0);
    vec4 t0 = vec4(1.0), t1 = vec4(1.0), t2 = vec4(1.0), t3 = vec4(1.0);
#if TEXTURE_UNITS > 0
    t0 = texture2D(sTexture0, gl_TexCoord[0].st);
#endif
#if TEXTURE_UNITS > 1
    t1 = texture2D(sTexture1, gl_TexCoord[1].st);
#else
    bool found1;
    t1 = SharedSample(SourceAt(1000.0), t0, t1, t2, found1);
#endif
#if TEXTURE_UNITS > 2
    t2 = texture2D(sTexture2, gl_TexCoord[2].st);
#else
    bool found2;
    t2 = SharedSample(SourceAt(100.0), t0, t1, t2, found2);
#endif
#if TEXTURE_UNITS > 3
    t3 = texture2D(sTexture3, gl_TexCoord[3].st);
#else
    bool found3;
    t3 = SharedSample(SourceAt(10.0), t0, t1, t2, found3);
#endif
#if TEXTURE_UNITS > 0
    ApplyTexture(t0, KindAt(100000.0), imageAlpha, m, modulate);
#endif
#if TEXTURE_UNITS > 1
    ApplyTexture(t1, KindAt(10000.0), imageAlpha, m, modulate);
#else
    ApplyTexture(t1, found1 ? KindAt(10000.0) : -1, imageAlpha, m, modulate);
#endif
#if TEXTURE_UNITS > 2
    ApplyTexture(t2, KindAt(1000.0), imageAlpha, m, modulate);
#else
    ApplyTexture(t2, found2 ? KindAt(1000.0) : -1, imageAlpha, m, modulate);
#endif
#if TEXTURE_UNITS > 3
    ApplyTexture(t3, KindAt(100.0), imageAlpha, m, modulate);
#else
    ApplyTexture(t3, found3 ? KindAt(100.0) : -1, imageAlpha, m, modulate);
#endif

    vec4 ambient = gl_LightModel.ambient;
    vec4 diffuse = vec4(0.0);
    vec4 specular = vec4(0.0);
    for (int i = 0; i < LIGHT_SLOTS; ++i) {
        if (i >= uLightCount) break;
        vec4 position = gl_LightSource[i].position;
        vec3 l;
        float attenuation = 1.0;
        if (!LIGHT_IS_POINT(i)) {
            l = normalize(position.xyz);
        } else {
            vec3 d = position.xyz / position.w - vEyePosition;
            float distance = length(d);
            l = d / distance;
            attenuation = 1.0 / (gl_LightSource[i].constantAttenuation +
                                 gl_LightSource[i].linearAttenuation * distance +
                                 gl_LightSource[i].quadraticAttenuation * distance * distance);
        }
        float lit = i == uShadowLightIndex ? shadow : 1.0;
        float nl = max(dot(n, l), 0.0);
        ambient += attenuation * gl_LightSource[i].ambient;
        diffuse += attenuation * lit * Band(nl) * gl_LightSource[i].diffuse;
        if (nl > 0.0) {
            vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
            float nh = max(dot(n, h), 0.0);
            float shine = m.shininess > 0.0 ? pow(nh, m.shininess) : 1.0;
            specular += attenuation * lit * Band(shine) * gl_LightSource[i].specular;
        }
    }
    vec4 colour = m.emission + m.ambient * ambient + m.diffuse * diffuse + m.specular * specular;
    colour = clamp(colour, 0.0, 1.0);
    colour.a = m.diffuse.a;
    gl_FragColor = colour * modulate;
}
