// The XML text writer against Qt's stream writer, whose bytes the pattern
// interchange file has always had: numbers, escaped values (and which of
// them are errors) and the layout of a long run of elements, with and
// without auto-formatting.
#include "core/XmlTextWriter.h"

#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace Sartorine;

TEST(XmlTextWriter, NumbersAreQtsShortestSixDigitText)
{
    // Picks the points where the text changes form: 999999.4 still prints as 999999 but 999999.5
    // becomes 1e+06, and 0.0001 stays plain while 0.00001 becomes 1e-05. 2348705 and 100000.5 lie
    // exactly halfway between two six-digit results and so pin the rounding of ties.
    std::vector<double> values = {0.0, -0.0, 2.0, 12.5, 1.0 / 3.0, 1e6, 999999.5, 999999.4, 123456.0,
                                  1234567.0, 0.0001, 0.00001, 0.000123456789, -123.456789, 1e-45,
                                  double(FLT_MIN), double(FLT_MAX), double(FLT_TRUE_MIN), 9.999995,
                                  0.5e-4, 2348705.0, -2348705.0, 100000.5, 0.1234565,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("")};
    // Floats of every magnitude by their bits, and ones on a coordinate grid.
    std::mt19937 random(7);
    // Random bit patterns cover all exponents evenly and also bring in subnormals, infinities and
    // values that are not numbers, which a uniform range of floats would hardly reach. memcpy
    // copies the bits without breaking the aliasing rules.
    for (int i = 0; i < 200000; ++i) {
        const uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        values.push_back(double(f));
    }
    // The product is formed in float and widened afterwards, so the values carry float rounding
    // error and are not the nearest doubles to the hundredths from -200 to 200.
    for (int i = -20000; i <= 20000; ++i) values.push_back(double(float(i) * 0.01f));
    // Doubles of every size the file meets, and both sides of each power of
    // ten and of its last rounding boundary.
    std::uniform_real_distribution<double> power(-20.0, 30.0);
    for (int i = 0; i < 100000; ++i) values.push_back((i % 2 ? -1.0 : 1.0) * std::pow(10.0, power(random)));
    // At 9.999995 times a power of ten the six digits round up into the next power, and 1.000005
    // is the middle between 1.00000 and 1.00001. nextafter adds the closest double on either side
    // of each.
    for (int k = -20; k <= 30; ++k)
        for (double v : {std::pow(10.0, k), 9.999995 * std::pow(10.0, k), 1.000005 * std::pow(10.0, k)})
            for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, HUGE_VAL)}) values.push_back(w);
    // Stops at the first mismatch, as one wrong rule could otherwise report a large share of more
    // than 340000 values.
    for (double v : values) {
        const QByteArray expected = QString::number(v, 'g', 6).toLatin1();
        ASSERT_EQ(XmlTextWriter::NumberText(v).toStdString(), expected.toStdString()) << v;
    }
}

TEST(XmlTextWriter, ValuesAreEscapedAsQtEscapesThem)
{
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, and e is one. The control character, the lone surrogate and U+FFFE are not allowed
    // in XML, so they exercise hasError.
    const QString values[] = {
        QString(),
        QStringLiteral("Front piece 12"),
        QStringLiteral("<a & \"b\"> 'c'"),
        QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e \xE4\xB8\x88 \xE2\x82\xAC"),
        QString::fromUtf8("pocket \xF0\x9F\x91\x96 left"),
        QStringLiteral("tab\tline\ncarriage\r"),
        QStringLiteral("bell\x01"),
        QString(QChar(0xD800)) + QStringLiteral("lone"),
        QStringLiteral("end") + QChar(0xFFFE),
        QStringLiteral("C:\\patterns\\a&b.png"),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        QString qtText;
        QXmlStreamWriter qt(&qtText);
        qt.writeEmptyElement(QStringLiteral("a"));
        qt.writeAttribute(QStringLiteral("v"), value);
        // An empty element's tag stays open for attributes until something else is written, so
        // ending the document is what completes it.
        qt.writeEndDocument();
        QByteArray bytes;
        XmlTextWriter writer(&bytes);
        writer.writeEmptyElement("a");
        writer.writeAttribute("v", value);
        writer.writeEndDocument();
        EXPECT_EQ(bytes.toStdString(), qtText.toUtf8().toStdString());
        EXPECT_EQ(writer.hasError(), qt.hasError());
    }
}

namespace {

// The same run of calls on both writers: elements open, empty and closed at
// random, each with a few attributes of every kind.
void WriteRun(QXmlStreamWriter& qt, XmlTextWriter& ours, unsigned seed)
{
    static const char* const kNames[] = {"Pacx", "Pattern", "Instance", "Point", "Line", "PointIndex"};
    std::mt19937 random(seed);
    int depth = 0;
    // Attributes are only legal straight after a start tag or an empty element. This flag tracks
    // that, and an end tag clears it.
    bool tagOpen = false;
    for (int step = 0; step < 3000; ++step) {
        const unsigned choice = random() % 10;
        if (tagOpen && choice < 4) {
            const char* name = kNames[random() % 6];
            switch (random() % 4) {
            case 0: {
                // Dividing by 7 gives mostly endless fractions, so the float overload has to round
                // to six digits.
                const float v = float(int(random() % 200000) - 100000) / 7.0f;
                qt.writeAttribute(QLatin1String(name), QString::number(double(v), 'g', 6));
                ours.writeAttribute(name, v);
                break;
            }
            case 1: {
                const int v = int(random() % 5000) - 100;
                qt.writeAttribute(QLatin1String(name), QString::number(v));
                ours.writeAttribute(name, v);
                break;
            }
            case 2:
                qt.writeAttribute(QLatin1String(name), QStringLiteral("true"));
                ours.writeAttribute(name, "true");
                break;
            default: {
                const QString v = QString::fromUtf8("n\xC3\xA4me <%1> & \"x\"").arg(random() % 100);
                qt.writeAttribute(QLatin1String(name), v);
                ours.writeAttribute(name, v);
            }
            }
            continue;
        }
        const char* name = kNames[random() % 6];
        // At depth 6 a choice below 7 falls through to an empty element, which bounds the nesting.
        // At depth 0 a choice of 7 or more writes nothing, as there is no element to fill or
        // close.
        if (choice < 7 && depth < 6) {
            qt.writeStartElement(QLatin1String(name));
            ours.writeStartElement(name);
            ++depth;
            tagOpen = true;
        } else if (choice < 9 && depth > 0) {
            qt.writeEmptyElement(QLatin1String(name));
            ours.writeEmptyElement(name);
            tagOpen = true;
        } else if (depth > 0) {
            qt.writeEndElement();
            ours.writeEndElement();
            --depth;
            tagOpen = false;
        }
    }
    // The run can stop with elements still open, and ending the document closes them, so that path
    // is compared too.
    qt.writeEndDocument();
    ours.writeEndDocument();
}

} // namespace

TEST(XmlTextWriter, LayoutIsQtsWithAndWithoutFormatting)
{
    struct Case {
        bool formatted;
        int indent;
    };
    for (const Case& c : {Case{true, 4}, Case{true, 2}, Case{false, 4}}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(c.indent) + (c.formatted ? " formatted, seed " : " plain, seed ") +
                         std::to_string(seed));
            // The declaration is placed in both buffers as plain text, so each writer has to
            // append after existing content and lay out its first element accordingly.
            QString qtText = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
            QXmlStreamWriter qt(&qtText);
            qt.setAutoFormatting(c.formatted);
            qt.setAutoFormattingIndent(c.indent);
            QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
            XmlTextWriter writer(&bytes);
            writer.setAutoFormatting(c.formatted);
            writer.setAutoFormattingIndent(c.indent);
            WriteRun(qt, writer, seed);
            // Guards the comparison below, which two nearly empty outputs would also pass.
            ASSERT_GT(bytes.size(), 10000);
            EXPECT_EQ(bytes.toStdString(), qtText.toUtf8().toStdString());
            EXPECT_FALSE(writer.hasError());
        }
    }
}
