#version 440
// A curved cathode-ray screen with scan lines and a power-off animation.
layout(location = 0) in vec2 coord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    int startShutdownFx;
    float shutdownTime;
    float shutdownScaleSpeed;
    vec4 shutdownFadeColor;
    vec2 size;
};
layout(binding = 1) uniform sampler2D source;

vec2 CRTCurveUV(vec2 uv)
{
    uv = uv * 2.0 - 1.0;
    vec2 offset = abs(uv.yx) / vec2(5.0, 5.0);
    uv = uv + uv * offset * offset;
    uv = uv * 0.5 + 0.5;
    return uv;
}

vec3 DrawScanline(vec3 rgb, vec2 uv)
{
    float line = clamp(0.95 + 0.08 * cos(3.14 * (uv.y + 0.008 * time) * size.y / 1.5), 0.0, 1.0);
    return rgb * line * 1.2;
}

vec4 ShutdownFx(vec2 uv)
{
    float s = shutdownScaleSpeed;
    float t = clamp(mod(shutdownTime * 3.0, 1.0 / s + 2.0), 0.0, 1.0 / s + 1.0);
    float scaleTime = clamp(t * s, 0.0, 1.0);
    float fadeTime = max(0.0, t - 1.0 / s);
    vec2 scaled = vec2((uv.x - 0.5) * (1.0 - scaleTime) + 0.5, (uv.y - 0.5) / (1.0 - scaleTime) + 0.5);
    vec4 texel = texture(source, scaled);
    texel.rgb += vec3(scaleTime);
    texel.rgb = DrawScanline(texel.rgb, scaled);
    float crop = min(clamp(sign(abs(scaleTime / 2.0 - 0.5) - abs(uv.y - 0.5)), 0.0, 1.0),
                     clamp(sign((1.0 - fadeTime) - abs(uv.x - 0.5)), 0.0, 1.0));
    return mix(shutdownFadeColor, mix(shutdownFadeColor, texel, 1.0 - fadeTime), crop);
}

vec3 DrawVignette(vec3 rgb, vec2 uv)
{
    float v = uv.x * uv.y * (1.0 - uv.x) * (1.0 - uv.y);
    v = clamp(pow(256.0 * v, 0.3), 0.0, 1.0);
    return rgb * v;
}

void main()
{
    vec2 uv = CRTCurveUV(coord);
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
        fragColor = vec4(0.0, 0.0, 0.0, qt_Opacity);
        return;
    }
    vec4 color = texture(source, uv);
    color.rgb = DrawScanline(color.rgb, uv);
    if (startShutdownFx == 1)
        color = ShutdownFx(uv);
    color.rgb = DrawVignette(color.rgb, uv);
    fragColor = color * qt_Opacity;
}
