// A converter for the window suites that is there or not, as the test says,
// and starts nothing.
#pragma once

#include "app/mainwindow/ConverterRunner.h"

#include <QString>

namespace VstTest {

class FakeConverter : public Sartorine::ConverterRunner {
public:
    explicit FakeConverter(bool available) : available(available) {}
    bool IsAvailable() const override { return available; }
    bool Start(const QString&, const QString&) override { return available; }
    bool available;
};

} // namespace VstTest
