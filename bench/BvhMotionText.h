// The motion the motion benchmarks read: a chain of 31 joints, 4,500 frames
// at 120 a second, every channel moving.
#pragma once

#include <QByteArray>

namespace VstBench {

inline const QByteArray& BvhMotionText()
{
    static const QByteArray text = [] {
        QByteArray t = "HIERARCHY\nROOT J0\n{\n\tOFFSET 0 0 0\n\tCHANNELS 6 Xposition Yposition "
                       "Zposition Zrotation Xrotation Yrotation\n";
        for (int j = 1; j < 31; ++j)
            t += "\tJOINT J" + QByteArray::number(j) +
                 "\n\t{\n\t\tOFFSET 0 10 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n";
        t += "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 5 0\n\t\t}\n";
        for (int j = 1; j < 31; ++j) t += "\t}\n";
        t += "}\nMOTION\nFrames: 4500\nFrame Time: 0.0083333\n";
        for (int f = 0; f < 4500; ++f) {
            for (int c = 0; c < 6 + 30 * 3; ++c) t += QByteArray::number((f * 7 + c) % 360 - 180.25, 'f', 4) + ' ';
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

} // namespace VstBench
