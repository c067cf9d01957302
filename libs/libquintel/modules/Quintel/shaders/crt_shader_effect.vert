#version 440
// Passes the texture coordinate on and places the vertex.
layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 coord;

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

void main()
{
    coord = qt_MultiTexCoord0;
    gl_Position = qt_Matrix * qt_Vertex;
}
