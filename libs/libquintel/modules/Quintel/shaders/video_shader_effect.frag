#version 440
// Zoom, five-tap smoothing, luminance sharpening and vibrance for participants' videos.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float sharpness;
    float vibrance;
    float bilinearFilterAlpha;
    float zoomFactor;
    float texelWidthOffset;
    float texelHeightOffset;
};
layout(binding = 1) uniform sampler2D source;

float grey(vec4 c)
{
    return dot(c.rgb, vec3(0.299, 0.587, 0.114));
}

vec4 tap(vec2 uv)
{
    return texture(source, clamp(uv, 0.0, 1.0));
}

vec3 rgb2hsv(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c)
{
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main()
{
    float zoom = clamp(zoomFactor, 0.0, 0.99);
    vec2 uv = (qt_TexCoord0 - 0.5) * (1.0 - zoom) + 0.5;
    vec2 dx = vec2(texelWidthOffset, 0.0);
    vec2 dy = vec2(0.0, texelHeightOffset);
    vec4 c = tap(uv);
    vec4 l = tap(uv - dx);
    vec4 r = tap(uv + dx);
    vec4 t = tap(uv - dy);
    vec4 b = tap(uv + dy);
    vec4 color = c;
    if (bilinearFilterAlpha > 0.0)
        color = mix(c, (c + l + r + t + b) / 5.0, bilinearFilterAlpha);
    if (sharpness > 0.0) {
        float neighbours = grey(l) + grey(r) + grey(t) + grey(b) + grey(tap(uv - dx - dy)) + grey(tap(uv + dx - dy))
                           + grey(tap(uv - dx + dy)) + grey(tap(uv + dx + dy));
        color.rgb += color.rgb * sharpness * (8.0 * grey(c) - neighbours);
    }
    if (vibrance > 0.0) {
        vec3 hsv = rgb2hsv(clamp(color.rgb, 0.0, 1.0));
        hsv.y += vibrance * (sqrt(hsv.y) - hsv.y);
        color.rgb = hsv2rgb(hsv);
    }
    fragColor = color * qt_Opacity;
}
