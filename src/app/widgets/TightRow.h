// A horizontal box layout on a widget without spacing or margins: the rows
// of the dock title bars.
#pragma once

#include <QHBoxLayout>

namespace Sartorine {

inline QHBoxLayout* TightRow(QWidget* owner)
{
    auto* row = new QHBoxLayout(owner);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace Sartorine
