// Every entry of every list the main window shows, for every test and every
// type of analysis, in the room its list gives the text: nothing may be
// cut, and an input's label beside a list keeps its own text whole. The
// glyphs are hinted at another size at display scale 2 than at 1, so the
// program runs at both: at 1 by default, at the scale QUORIX_TEST_SCALE
// names otherwise (ctest runs it at 2 as well).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "analysis/catalogue.h"
#include "analysis/power_analysis.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/frame/main_frame.h"
#include "app/frame/one_screen_test_main.h"
#include "app/frame/quorix_app.h"
#include "platform/scripted_dialogs.h"

namespace {

// The width a closed list draws its current entry in: the style's edit
// field, less the pixel the text keeps from either end of it.
int TextRoom(const QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    return field.width() - 2;
}

// Pixels that differ from the label's background, drawn with `spare` pixels
// of free widget on either side of its room: ink cut at the room's edge
// shows in the spare room.
int InkPixels(QLabel* label, int spare) {
    const QSize size = label->size();
    const QMargins margins = label->contentsMargins();
    label->setContentsMargins(margins + QMargins(spare, 0, spare, 0));
    label->resize(size.width() + 2 * spare, size.height());
    const QImage image = label->grab().toImage();
    label->setContentsMargins(margins);
    label->resize(size);
    const QRgb background = image.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 6;
    return count;
}

TEST(ListFitEveryTest, NoEntryOfAnyListNorTheLabelBesideItIsCut) {
    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    std::vector<int> ids;
    for (const TestList& family : TestCatalogue)
        for (PowerAnalysis* test : family) ids.push_back(test->GetTestId());
    if (ids.size() < 40) GTEST_SKIP() << "this build lacks test families";
    const std::string scale = " at scale " + std::to_string(frame->devicePixelRatio());

    std::map<std::string, std::string> cut;  // what is cut -> where it was seen
    int entries = 0;
    int besideLists = 0;
    for (int id : ids) {
        ASSERT_TRUE(frame->SelectTest(id)) << id;
        const int types = static_cast<int>(frame->AnalysisTypes().size());
        for (int type = 0; type < types; ++type) {
            frame->OnAnalysisTypeSelected(type);
            const std::string where =
                "test " + std::to_string(id) + ", type " + std::to_string(type) + scale;
            for (QComboBox* list : frame->findChildren<QComboBox*>()) {
                if (!list->isVisibleTo(frame)) continue;
                const int room = TextRoom(list);
                const QFontMetricsF metrics(list->font());
                for (int i = 0; i < list->count(); ++i) {
                    ++entries;
                    const QString text = list->itemText(i);
                    const double need = metrics.horizontalAdvance(text);
                    if (need > room)
                        cut.emplace("entry \"" + text.toStdString() + "\"",
                                    where + ": " + std::to_string(std::lround(std::ceil(need))) +
                                        " pixels in " + std::to_string(room));
                }
            }
            CQuorixMainCompForm* form = frame->EditFieldForm();
            ASSERT_NE(form, nullptr);
            for (int row = 0; row < form_tables::kRowCount; ++row) {
                QWidget* list = form->MadeControl(form_tables::InputListId(row));
                if (!list || !list->isVisibleTo(frame)) continue;
                auto* label = qobject_cast<QLabel*>(form->Control(form_tables::InputLabelId(row)));
                ASSERT_NE(label, nullptr);
                ++besideLists;
                const std::string name = "label \"" + label->text().toStdString() + "\"";
                if (label->geometry().right() >= list->geometry().left())
                    cut.emplace(name + " under its list", where);
                const int own = InkPixels(label, 0);
                const int wide = InkPixels(label, 30);
                if (own != wide)
                    cut.emplace(name, where + ": " + std::to_string(own) + " of " +
                                          std::to_string(wide) + " pixels");
            }
        }
    }
    EXPECT_GT(entries, 1000);
    EXPECT_GT(besideLists, 100);
    for (const auto& [what, where] : cut) ADD_FAILURE() << "cut: " << what << " -- " << where;
}

}  // namespace

int main(int argc, char** argv) {
    const char* scale = std::getenv("QUORIX_TEST_SCALE");
    return frame_test::RunTestsOnOneScreen(argc, argv, "lists", 1366, 768,
                                           scale ? std::atof(scale) : 1.0);
}
