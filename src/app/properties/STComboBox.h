// STComboBox<C,T>: a property row that picks one entry of a list the bound
// class supplies; while the untranslated item "not assigned" is current the
// value is -1. The wheel never changes it (the panel scrolls), Escape brings
// back the text of the focus-in, typed text that names no item is refused.
// STComboBoxT<C,T> is the row pages build: it shows the selection, writes the
// chosen index through the shared edit path and may hand the selection to a
// page again so rows that depend on the choice are rebuilt. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"
#include "app/properties/PropertyRowComboBox.h"
#include "app/properties/STPropertyWidgetT.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <type_traits>

namespace Sartorine {

namespace ComboBoxStyle {
inline QString NotAssigned() { return QStringLiteral("not assigned"); }
} // namespace ComboBoxStyle

template <class C, class T> class STComboBox : public STPropertyWidgetT<C, T> {
public:
    using Base = STPropertyWidgetT<C, T>;

    STComboBox(typename Base::Getter getter, typename Base::Setter setter, const QString& text, QWidget* parent)
        : Base(getter, setter, parent)
    {
        SetupComboBox();
        label->setText(text);
    }

    void SetupComboBox()
    {
        if (this->objectName().isEmpty()) this->setObjectName(QStringLiteral("STComboBox"));
        this->resize(143, 27);
        this->setAutoFillBackground(true);
        auto* baseLayout = new QVBoxLayout(this);
        baseLayout->setObjectName(QStringLiteral("baseLayout"));
        baseLayout->setSpacing(0);
        baseLayout->setContentsMargins(0, 0, 0, 0);
        auto* horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("label"));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setMinimumSize(15, 25);
        label->setMaximumSize(16777215, 25);
        label->setAutoFillBackground(false);
        comboBox = new PropertyRowComboBox(this);
        comboBox->setObjectName(QStringLiteral("comboBox"));
        comboBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        comboBox->setMinimumSize(106, 25);
        comboBox->setMaximumSize(106, 25);
        comboBox->setMouseTracking(true);
        comboBox->setFocusPolicy(Qt::ClickFocus);
        comboBox->setAutoFillBackground(false);
        // Typed text picks an item; it never becomes one.
        comboBox->setInsertPolicy(QComboBox::NoInsert);
        horizontalLayout->addWidget(label);
        horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout->addWidget(comboBox);
        baseLayout->addLayout(horizontalLayout);
        this->setWindowTitle(QCoreApplication::translate("STComboBox", "STComboBox"));
        comboBox->setFixedHeight(20);
        comboBox->setStyleSheet(QStringLiteral("QComboBox {background: %1;}").arg(QStringLiteral("#1D1D1F")));
        comboBox->installEventFilter(this);
        SetConnected(true);
        savedText.clear();
        separatorIndex = 0;
    }

    void SetConnected(bool on) override
    {
        for (QMetaObject::Connection& c : connections) QObject::disconnect(c);
        connections.clear();
        if (!on) return;
        connections.push_back(QObject::connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                                               [this](int index) { this->OnCurrentIndexChanged(index); }));
        connections.push_back(QObject::connect(comboBox, &QComboBox::currentTextChanged, this,
                                               [this](const QString& text) { this->OnCurrentIndexChanged(text); }));
    }

    T GetValue() const override
    {
        if constexpr (std::is_same_v<T, QString>) {
            return comboBox->currentText();
        } else {
            if (comboBox->currentText() == ComboBoxStyle::NotAssigned()) return T(-1);
            return T(comboBox->currentIndex());
        }
    }

    // Filling the list picks no value: nothing is applied or redrawn.
    void SetItems(const QStringList& texts)
    {
        const QSignalBlocker quiet(comboBox);
        comboBox->clear();
        comboBox->addItems(texts);
        if (separatorIndex > 0) comboBox->insertSeparator(separatorIndex);
    }
    void SetItemIcons(const QList<QIcon>& icons)
    {
        if (icons.size() != comboBox->count()) return;
        for (int i = 0; i < icons.size(); ++i) comboBox->setItemIcon(i, icons[i]);
        comboBox->setIconSize(QSize(80, 20));
    }
    void SetCurrentIndexQuiet(int index)
    {
        this->SetConnected(false);
        if (index == -1) {
            const int found = comboBox->findText(ComboBoxStyle::NotAssigned(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (found >= 0) comboBox->setCurrentIndex(found);
        } else {
            comboBox->setCurrentIndex(index);
        }
        this->SetConnected(true);
    }
    void SelectItemByText(const QString& text)
    {
        this->SetConnected(false);
        const int found = comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0) comboBox->setCurrentIndex(found);
        this->SetConnected(true);
    }
    // Greyed, or back in the resting colours.
    void SetDisabled(bool disabled)
    {
        const QString text = QLatin1String(disabled ? "#464647" : "#F5F5F9");
        comboBox->setEnabled(!disabled);
        comboBox->setStyleSheet(
            QStringLiteral("background-color: %1; color: %2;").arg(QStringLiteral("#1D1D1F"), text));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(text));
    }
    bool HasNotAssigned() const
    {
        return comboBox->findText(ComboBoxStyle::NotAssigned(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    }
    void SetSeparatorIndex(int index) { separatorIndex = index; }

    QLabel* label = nullptr;
    QComboBox* comboBox = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != comboBox) return Base::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::FocusIn: savedText = comboBox->currentText(); break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Only typed text is taken back: an item chosen by key is
            // written already, and showing another would hide that.
            if (key == Qt::Key_Escape) {
                if (comboBox->isEditable()) SelectItemByText(savedText);
            } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Leaving takes the text (focus-out); what is left is refused.
                this->focusNextChild();
                if (comboBox->currentText() != savedText) TakeTypedText(false);
            }
            break;
        }
        case QEvent::FocusOut:
            if (comboBox->currentText() != savedText) TakeTypedText(true);
            break;
        case QEvent::Wheel:
            // Not ours: the panel around scrolls.
            event->ignore();
            return true;
        default: break;
        }
        return Base::eventFilter(watched, event);
    }

    // The current text names an item: it is chosen; else the text saved at
    // focus-in comes back (on leaving) and the user is told.
    void TakeTypedText(bool leaving)
    {
        const QString text = comboBox->currentText();
        const int found = comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found < 0) {
            if (leaving) {
                SelectItemByText(savedText);
                STPropertyWidget::PresentInformation(
                    this, QCoreApplication::translate("STPropertyWidget", "Invalid String"),
                    QCoreApplication::translate("STPropertyWidget", "Returning to the original string"));
            } else {
                STPropertyWidget::PresentInformation(
                    this, QCoreApplication::translate("STPropertyWidget", "Please input valid string"),
                    QCoreApplication::translate("STPropertyWidget", "Failed to find matched itemt. Please input the "
                                                                    "string which exsts in the list"));
            }
            return;
        }
        // Taken once: the Return that moves the focus on is not a second one.
        savedText = text;
        comboBox->setCurrentIndex(found);
        Q_EMIT this->editingFinishedWithChanges();
    }

    QString savedText;
    int separatorIndex = 0;

private:
    std::vector<QMetaObject::Connection> connections;
};

template <class C, class T> class STComboBoxT : public STComboBox<C, T> {
public:
    using Base = STComboBox<C, T>;
    using ItemList = QStringList (C::*)() const;
    using ItemIcons = QList<QIcon> (C::*)() const;
    // Items that are the same for every object of the class.
    using ClassItemList = QStringList (*)();

    STComboBoxT(typename Base::Setter setter, typename Base::Getter getter, ItemList items, const QString& text,
                QWidget* parent, int level = 0)
        : Base(getter, setter, text, parent), itemList(items)
    {
        this->recordUndo = true;
        this->updateLevel = level;
    }
    STComboBoxT(typename Base::Setter setter, typename Base::Getter getter, ClassItemList items, const QString& text,
                QWidget* parent, int level = 0)
        : Base(getter, setter, text, parent), classItemList(items)
    {
        this->recordUndo = true;
        this->updateLevel = level;
    }

    void SetItemIconFunction(ItemIcons icons) { itemIcons = icons; }
    // The page handed the selection again after every choice.
    void SetPageLink(PropertyEditorUtil* page) { pageLink = page; }

    void SetElements(const std::vector<Element*>& list) override
    {
        this->SetConnected(false);
        this->KeepElements(list);
        // The items of the first object of the class: others never count.
        C* first = nullptr;
        for (size_t i = 0; i < this->ElementList().size() && !first; ++i) first = this->template Object<C>(i);
        if (first) {
            const QStringList items = itemList ? (first->*itemList)() : classItemList();
            // The same list stays: no rebuild while the combo's own signal runs.
            if (items != CurrentItems()) this->SetItems(items);
            if (itemIcons) this->SetItemIcons((first->*itemIcons)());
        }
        const bool mixed = this->IsMixed();
        const QString box = QStringLiteral("background-color: %1; color: %2;");
        if (!this->comboBox->isEnabled()) {
            SetStyleSheetIfChanged(this->comboBox, box.arg(QStringLiteral("#1D1D1F"), QStringLiteral("#464647")));
            SetStyleSheetIfChanged(this->label, QStringLiteral("color: %1;").arg(QStringLiteral("#464647")));
        } else if (mixed) {
            SetStyleSheetIfChanged(this->label, QStringLiteral("QLabel { color: %1;}").arg(QStringLiteral("#D72E1D")));
            SetStyleSheetIfChanged(this->comboBox, box.arg(QStringLiteral("#1D1D1F"), QStringLiteral("#D72E1D")));
        } else {
            SetStyleSheetIfChanged(this->label, QStringLiteral("QLabel { color : %1;}").arg(QStringLiteral("#969699")));
            SetStyleSheetIfChanged(this->comboBox, box.arg(QStringLiteral("#1D1D1F"), QStringLiteral("#969699")));
        }
        T value{};
        if (!this->FirstValue(value)) {
            if (this->HasNotAssigned()) {
                this->SetCurrentIndexQuiet(-1);
                this->ShowOwnerRow(true);
            } else {
                this->ShowOwnerRow(false);
            }
        } else if (value < 0) {
            if (this->HasNotAssigned()) this->SetCurrentIndexQuiet(-1);
            else this->comboBox->setCurrentIndex(-1);
            this->ShowOwnerRow(true);
        } else {
            this->SetCurrentIndexQuiet(int(value));
            this->ShowOwnerRow(true);
        }
        this->SetConnected(true);
    }

    void OnCurrentIndexChanged(int index) override
    {
        if (index < 0) return;
        this->SetConnected(false);
        Q_EMIT this->STCurrentIndexChanged(this->comboBox->currentIndex());
        this->Apply(T(index), this->recordUndo);
        if (pageLink) {
            // The page may rebuild this very row: hand it a copy.
            const std::vector<Element*> list = this->LiveElementList();
            pageLink->SetElements(list);
        }
        this->SetConnected(true);
    }

protected:
    QStringList CurrentItems() const
    {
        QStringList items;
        for (int i = 0; i < this->comboBox->count(); ++i)
            if (i != this->separatorIndex || this->separatorIndex == 0) items << this->comboBox->itemText(i);
        return items;
    }

    ItemList itemList = nullptr;
    ClassItemList classItemList = nullptr;
    ItemIcons itemIcons = nullptr;
    PropertyEditorUtil* pageLink = nullptr;
};

// The text kind: the value is the chosen item's text (a joint's name). An
// object whose text is none of the items shows no item, so that any item,
// the first too, can then be chosen.
template <class C> class STComboBoxT<C, QString> : public STComboBox<C, QString> {
public:
    using Base = STComboBox<C, QString>;
    using ItemList = QStringList (C::*)() const;

    STComboBoxT(typename Base::Setter setter, typename Base::Getter getter, ItemList items, const QString& text,
                QWidget* parent, int level = 0)
        : Base(getter, setter, text, parent), itemList(items)
    {
        this->recordUndo = true;
        this->updateLevel = level;
    }

    QString GetValue() const override { return this->comboBox->currentText(); }
    // Items a page made once for all its rows of this list; null: each
    // refresh asks the first object.
    void SetSharedItems(const QStringList* items) { sharedItems = items; }

    void SetElements(const std::vector<Element*>& list) override
    {
        this->SetConnected(false);
        this->KeepElements(list);
        C* first = nullptr;
        for (size_t i = 0; i < this->ElementList().size() && !first; ++i) first = this->template Object<C>(i);
        if (first) {
            const QStringList items = sharedItems ? *sharedItems : (first->*itemList)();
            QStringList current;
            for (int i = 0; i < this->comboBox->count(); ++i) current << this->comboBox->itemText(i);
            if (items != current) this->SetItems(items);
            const int found =
                this->comboBox->findText((first->*(this->getter))(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            this->comboBox->setCurrentIndex(found);
        }
        const bool mixed = this->IsMixed();
        const QString box = QStringLiteral("background-color: %1; color: %2;");
        const QString colour = QLatin1String(mixed ? "#D72E1D" : "#969699");
        this->label->setStyleSheet(QStringLiteral("QLabel { color: %1;}").arg(colour));
        this->comboBox->setStyleSheet(box.arg(QStringLiteral("#1D1D1F"), colour));
        this->ShowOwnerRow(first != nullptr);
        this->SetConnected(true);
    }

    void OnCurrentIndexChanged(int index) override
    {
        if (index < 0) return;
        this->SetConnected(false);
        Q_EMIT this->STCurrentIndexChanged(index);
        this->Apply(this->comboBox->currentText(), this->recordUndo);
        this->SetConnected(true);
    }

private:
    ItemList itemList = nullptr;
    const QStringList* sharedItems = nullptr;
};

} // namespace Sartorine
