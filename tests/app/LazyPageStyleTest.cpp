// A lazily built page takes the panel's page sheet as it joins the panel,
// before its rows: it must look exactly as a page built whole and styled
// afterwards, the way a moved-in page still is.
#include "app/properties/FabricPropertyWidget.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/properties/SewingStylePropertyWidget.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/widgets/LazyPageStack.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SewingStyleProperty.h"

#include <QApplication>
#include <QImage>
#include <QStackedLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Sartorine;

const char kPageStyle[] = "QWidget {background: #2C2C2E;}QFrame#ScrollArea {border-left: 1px; border-right: 1px; "
                          "border-bottom: 1px; border-style: solid; border-color: #000000;}";

struct Panel {
    QWidget widget;
    QStackedLayout* stack = nullptr;
    Panel()
    {
        widget.setStyleSheet(QStringLiteral("QWidget {background: #202021;}"));
        widget.resize(300, 900);
        stack = new QStackedLayout(&widget);
    }
};

using Fill = std::function<void(QWidget* page)>;

// The page's picture, filled, in a panel of a fixed size.
QImage Shot(Panel& panel, QWidget* page, const Fill& fill)
{
    page->show();
    fill(page);
    panel.widget.show();
    QApplication::processEvents();
    return page->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int DifferentPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

template <class Page, class Shown> void ExpectSameLookBothWays(const char* name, bool beforeRows = true)
{
    SCOPED_TRACE(name);
    Shown shown;
    const Fill fill = [&](QWidget* page) { dynamic_cast<Page*>(page)->SetElements({&shown}); };

    Panel lazy;
    LazyPageStack pages(lazy.stack);
    pages.Add(LazyPageStack::Of<Page>(&lazy.widget), QLatin1String(kPageStyle), beforeRows);
    QWidget* page = pages.Page(0);
    ASSERT_NE(dynamic_cast<Page*>(page), nullptr);
    EXPECT_EQ(page->styleSheet(), QLatin1String(kPageStyle));
    EXPECT_EQ(lazy.widget.styleSheet(), QStringLiteral("QWidget {background: #202021;}")) << "the panel took the sheet";
    const QImage built = Shot(lazy, page, fill);

    // Built whole, polished, then styled: what the stack did before.
    Panel whole;
    auto* old = new Page(&whole.widget);
    old->ensurePolished();
    old->setStyleSheet(QLatin1String(kPageStyle));
    whole.stack->addWidget(old);
    const QImage styledAfter = Shot(whole, old, fill);

    ASSERT_EQ(built.size(), styledAfter.size());
    EXPECT_GT(built.height(), 100);
    EXPECT_EQ(DifferentPixels(built, styledAfter), 0);
    if (qEnvironmentVariableIsSet("VST_KEEP_SHOTS")) {
        built.save(QStringLiteral("/tmp/pagestyle-%1-new.png").arg(QLatin1String(name).left(3)));
        styledAfter.save(QStringLiteral("/tmp/pagestyle-%1-old.png").arg(QLatin1String(name).left(3)));
    }
}

// The application's sheet under both, as in the window.
class LazyPageStyle : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept = qApp->styleSheet();
        qApp->setStyleSheet(BuildApplicationStyleSheet());
    }
    void TearDown() override { qApp->setStyleSheet(kept); }
    QString kept;
};

TEST_F(LazyPageStyle, APageStyledAsItJoinsThePanelLooksAsOneStyledWhenBuilt)
{
    ExpectSameLookBothWays<FabricPropertyWidget, Fabric>("fabric");
    ExpectSameLookBothWays<SewingStylePropertyWidget, SewingStyleProperty>("sewing style");
    // Its rows take their heights while it is built: styled first, they
    // would be shorter. It keeps the sheet after its rows (the shots differ
    // by some 21,000 pixels the other way).
    ExpectSameLookBothWays<PatternPropertyWidget, Pattern>("pattern", false);
}

} // namespace
