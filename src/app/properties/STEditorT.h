// STEditorT<C,QString>: the text row of the property pages, bound to a
// getter and, for a writable text, a setter of C. It shows the first
// object's text (no mixed display). A committed text is written through the
// shared edit path as one undo step; leaving the field unchanged writes
// nothing, while Return on an unchanged text that the objects do not share
// writes it on all of them. GUI thread only.
#pragma once

#include "app/properties/STSubPropertyItemT.h"
#include "app/widgets/STEditor.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace Sartorine {

template <class C, class T = QString> class STEditorT : public STEditor, public STSubPropertyItemT {
public:
    using Getter = T (C::*)() const;
    using Setter = void (C::*)(T);

    STEditorT(Setter setter_, Getter getter_, const QString& text, QWidget* parent)
        : STEditor(text, parent), getter(getter_), setter(setter_)
    {
    }
    STEditorT(Getter getter_, const QString& text, QWidget* parent) : STEditorT(nullptr, getter_, text, parent) {}

    void SetElements(const std::vector<Element*>& list) override
    {
        SetConnected(false);
        KeepElements(list);
        const std::vector<T> values = CollectValues<C, T>(getter);
        if (values.empty()) {
            ShowOwnerRow(false);
        } else {
            lineEdit->setText(values.front());
            lineEdit->setCursorPosition(0);
            ShowOwnerRow(true);
        }
        shownText = lineEdit->text();
        SetConnected(true);
    }

    void OnEditingFinished() override
    {
        const bool returned = returnPressed;
        returnPressed = false;
        Commit(returned);
    }

    void SetConnected(bool on)
    {
        QObject::disconnect(lineEdit, &QLineEdit::editingFinished, this, &STEditor::OnEditingFinished);
        if (on) QObject::connect(lineEdit, &QLineEdit::editingFinished, this, &STEditor::OnEditingFinished);
    }

    Getter getter = nullptr;
    Setter setter = nullptr;
    bool recordUndo = true;
    int updateLevel = 0;

protected:
    // Return moves the focus on, which commits a changed text; the field
    // does not report an unchanged one, so that case is taken here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == lineEdit && event->type() == QEvent::KeyPress && !lineEdit->isReadOnly()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                returnPressed = true;
                const bool handled = STEditor::eventFilter(watched, event);
                if (returnPressed) {
                    returnPressed = false;
                    Commit(true);
                }
                return handled;
            }
        }
        return STEditor::eventFilter(watched, event);
    }

private:
    // An unchanged field is no edit, unless Return asks to give the objects
    // that differ the shown text.
    void Commit(bool returned)
    {
        SetConnected(false);
        const QString text = lineEdit->text();
        const bool unchanged = text == shownText;
        if (setter && (!unchanged || (returned && Differs(text)))) {
            ApplyValue<C, T>(getter, setter, text, recordUndo, updateLevel);
            shownText = text;
            if (MainFrameBase* frame = MainFrame())
                if (Element* first = Object<Element>(0)) frame->RefreshObjectBrowser(first);
        }
        SetConnected(true);
    }

    bool Differs(const QString& text) const
    {
        if (ElementList().size() < 2) return false;
        for (const T& value : CollectValues<C, T>(getter))
            if (value != text) return true;
        return false;
    }

    QString shownText;
    bool returnPressed = false;
};

} // namespace Sartorine
