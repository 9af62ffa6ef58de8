// ProgramLook: while it lives, the application has the program's style, font
// and style sheet, as the window sets them at start-up; it gives the ones
// before back. Widgets built inside it are built as the program builds them.
#pragma once

#include "app/startup/ApplicationFont.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace VstTest {

struct ProgramLook {
    const QString keptStyle = QApplication::style()->objectName();
    const QFont keptFont = QApplication::font();
    ProgramLook()
    {
        QApplication::setStyle(new Sartorine::STStyle);
        Sartorine::SelectApplicationFont();
        qApp->setStyleSheet(Sartorine::BuildApplicationStyleSheet());
    }
    ~ProgramLook()
    {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(keptStyle));
        QApplication::setFont(keptFont);
    }
    ProgramLook(const ProgramLook&) = delete;
    ProgramLook& operator=(const ProgramLook&) = delete;
};

} // namespace VstTest
