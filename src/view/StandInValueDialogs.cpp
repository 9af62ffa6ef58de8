// The stand-ins of the 2D window's value dialogs: plain modal forms with the
// real dialogs' titles, fields and presets, until those dialogs come; and
// the installed dialogs the view asks.
#include "view/ValueDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

// Upper limit of the length boxes; the moved distance also uses its negative as lower limit.
constexpr double kMaxLength = 10000.0; // mm
constexpr double kMaxPercentage = 10000.0;

// A form of labelled number boxes with OK and CANCEL.
class ValueForm {
public:
    // The dialog is a member, so it lives as long as the form. The layouts, buttons and boxes
    // become its children and are deleted with it, which is why nothing here is deleted by hand.
    ValueForm(QWidget* parent, const QString& title) : dialog(parent)
    {
        dialog.setWindowTitle(title);
        dialog.setModal(true);
        auto* outer = new QVBoxLayout(&dialog);
        form = new QFormLayout;
        outer->addLayout(form);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // Fixed texts replace the standard ones, which can vary with platform and language.
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("CANCEL"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        outer->addWidget(buttons);
    }
    // Adds a row and returns its box, which the dialog owns, so its value must be read before the
    // form goes out of scope.
    QDoubleSpinBox* Add(const QString& label, double value, double low, double high)
    {
        auto* box = new QDoubleSpinBox;
        // The range must be set before the value: a new box allows only 0 to 99.99, so a value of
        // 250 set first would be cut to 99.99. A value outside low and high is moved to the nearer
        // limit.
        box->setRange(low, high);
        // The box rounds to two decimals, so 12.346 is shown, and given back on OK, as 12.35.
        box->setDecimals(2);
        box->setValue(value);
        form->addRow(label, box);
        return box;
    }
    // Blocks until the dialog closes. Closing it by CANCEL or by the window's own button gives
    // false.
    bool Run() { return dialog.exec() == QDialog::Accepted; }

    QDialog dialog;
    QFormLayout* form = nullptr;
};

// Holds no state, so one instance serves all callers. The questions that return values write them
// only after OK; on cancel the caller's values stay as they were.
class StandIns : public ValueDialogs {
public:
    // The tool mode chooses the fields: 6 shows only the length, 7 and 14 only the distance, other
    // modes both. A box that is not shown stays a null pointer, and its value is left unchanged on
    // OK.
    bool AskTranslate(QWidget* parent, int toolMode, TranslateValues& values) override
    {
        const bool sewing = toolMode == 6;
        ValueForm f(parent, sewing ? QStringLiteral("Create Sewing Line")
                                   : QStringLiteral("Moving Distance"));
        QDoubleSpinBox* distance = nullptr;
        QDoubleSpinBox* length = nullptr;
        if (!sewing)
            distance =
                f.Add(QStringLiteral("Distance Moved"), values.distance, -kMaxLength, kMaxLength);
        if (toolMode != 7 && toolMode != 14)
            length = f.Add(sewing ? QStringLiteral("Length") : QStringLiteral("Total Length"),
                           values.totalLength, 0.0, kMaxLength);
        if (!f.Run()) return false;
        if (distance) values.distance = float(distance->value());
        if (length) values.totalLength = float(length->value());
        return true;
    }
    bool AskRectangle(QWidget* parent, PatternEditor*, const QString& title, bool, const Vector2*,
                      float& width,
                      float& height) override
    {
        ValueForm f(parent, title.isEmpty() ? QStringLiteral("Create Rectangle") : title);
        // The lower limit of 0.2 keeps the sides from being zero: a width of 0 passed in appears
        // as 0.2 and comes back as 0.2 on OK.
        QDoubleSpinBox* w = f.Add(QStringLiteral("Width"), width, 0.2, kMaxLength);
        QDoubleSpinBox* h = f.Add(QStringLiteral("Height"), height, 0.2, kMaxLength);
        if (!f.Run()) return false;
        width = float(w->value());
        height = float(h->value());
        return true;
    }
    bool AskDart(QWidget* parent, PatternEditor*, DartValues& values) override
    {
        ValueForm f(parent, QStringLiteral("Create Dart"));
        QDoubleSpinBox* left = f.Add(QStringLiteral("Width (Left)"), values.left, 0.2, kMaxLength);
        QDoubleSpinBox* right =
            f.Add(QStringLiteral("Width (Right)"), values.right, 0.2, kMaxLength);
        QDoubleSpinBox* up = f.Add(QStringLiteral("Height (Up)"), values.up, 0.2, kMaxLength);
        QDoubleSpinBox* down = f.Add(QStringLiteral("Height (Down)"), values.down, 0.2, kMaxLength);
        if (!f.Run()) return false;
        // The members are filled in the order up, left, down, right, which differs from the order
        // of the boxes on the form; keep it in step with DartValues.
        values = {float(up->value()), float(left->value()), float(down->value()),
                  float(right->value())};
        return true;
    }
    bool AskCircle(QWidget* parent, PatternEditor*, float& diameter) override
    {
        ValueForm f(parent, QStringLiteral("Create Circle"));
        // Unlike the rectangle's sides, the diameter may be zero, so a caller can get 0 back.
        QDoubleSpinBox* d = f.Add(QStringLiteral("Diameter"), diameter, 0.0, kMaxLength);
        if (!f.Run()) return false;
        diameter = float(d->value());
        return true;
    }
    bool AskScale(QWidget* parent, PatternEditor*, bool, const Vector2& sizes,
                  Vector2& percentages) override
    {
        ValueForm f(parent, QStringLiteral("Transform"));
        QDoubleSpinBox* x = f.Add(QStringLiteral("Width"), percentages.x, 0.0, kMaxPercentage);
        QDoubleSpinBox* y = f.Add(QStringLiteral("Height"), percentages.y, 0.0, kMaxPercentage);
        // The sizes serve only as text behind the number, set once when the form is built: 100
        // percent of 250 mm reads 100.00 % (250.00 mm). Only the percentages are returned.
        x->setSuffix(QStringLiteral(" % (%1 mm)").arg(double(sizes.x), 0, 'f', 2));
        y->setSuffix(QStringLiteral(" % (%1 mm)").arg(double(sizes.y), 0, 'f', 2));
        if (!f.Run()) return false;
        percentages = Vector2(float(x->value()), float(y->value()));
        return true;
    }
    bool AskMemo(QWidget* parent, QString& text) override
    {
        ValueForm f(parent, QStringLiteral("Memo Insertion"));
        auto* edit = new QPlainTextEdit;
        // A row without a label gives the text box the full width of the form.
        f.form->addRow(edit);
        if (!f.Run()) return false;
        text = edit->toPlainText();
        return true;
    }
    // The lengths come by value and the boxes are not read back, so the caller learns only whether
    // OK was pressed.
    bool AskLineLength(QWidget* parent, PatternEditor*, float firstLength,
                       float secondLength) override
    {
        // The split preview comes with the real dialog; the lengths show.
        ValueForm f(parent, QStringLiteral("Split Line"));
        f.Add(QStringLiteral("Length 1"), firstLength, 0.0, kMaxLength);
        f.Add(QStringLiteral("Length 2"), secondLength, 0.0, kMaxLength);
        return f.Run();
    }
    // Returns an empty string when the user cancels, which OnInsertPrintTexture3D tests for.
    QString AskOpenFile(QWidget* parent, const QString& title, const QString& folder,
                        const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, folder, filter);
    }
};

ValueDialogs* gInstalled = nullptr;

} // namespace

// The instance is built on the first call and lives until the program ends, so the returned
// reference stays valid.
ValueDialogs& StandInValueDialogs()
{
    static StandIns standIns;
    return standIns;
}

void SetValueDialogs(ValueDialogs* dialogs) { gInstalled = dialogs; }

// Chosen anew on each call, so a change by SetValueDialogs takes effect with the next question.
ValueDialogs& Dialogs() { return gInstalled ? *gInstalled : StandInValueDialogs(); }

} // namespace Sartorine
