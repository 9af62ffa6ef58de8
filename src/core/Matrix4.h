// Matrix4: 4x4 float matrix in OpenGL order (column-major): element (row r,
// column c) is m[4c + r]; translation at 12, 13, 14; points are column vectors.
#pragma once

namespace Sartorine {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Matrix4() = default;

    float& operator()(int r, int c) { return m[4 * c + r]; }
    float operator()(int r, int c) const { return m[4 * c + r]; }
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    const float* Data() const { return m; }

    static constexpr Matrix4 Identity() { return Matrix4(); }
    bool operator==(const Matrix4& o) const
    {
        for (int i = 0; i < 16; ++i)
            if (m[i] != o.m[i]) return false;
        return true;
    }
};

} // namespace Sartorine
