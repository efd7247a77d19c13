// The list view on its own: rows painted from the items' drawn objects, the search box's rows,
// and taps and selection reported as items, not as the rows that show them.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "app/Layout.h"
#include "view/ListView.h"
#include "view/ViewBase.h"

namespace tidora::viewtest {
namespace {

TListViewItem Work(const char* ANumberAndName, const char* ACustomer) {
  TListViewItem item;
  item.Purpose = TListItemPurpose::None;
  item.Values = {{"WorkNoAndName", ANumberAndName},
                 {"WorkInfoHeader", "Arbeiði"},
                 {"CustomerInfoHeader", "Kundi"},
                 {"CustomerID", ACustomer},
                 {"RemarksHeader", "Viðmerking"},
                 {"Remarks", "Ein viðmerking"}};
  return item;
}

// A header and AWorks, the first work selected.
TListViewContent Content(std::vector<TListViewItem> AWorks) {
  TListViewContent content;
  TListViewItem header;
  header.Purpose = TListItemPurpose::Header;
  header.Text = "Vel arbeiði";
  content.Items.push_back(header);
  for (TListViewItem& work : AWorks) content.Items.push_back(std::move(work));
  content.SelectedIndex = 1;
  return content;
}

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TViewBase::ApplyStyle();
    FList.resize(433, 600);
    FList.SetAppearance({WorkNoItemObjects(), 20, 85, 30});
    // As the work page does: a customer of under four characters loses its caption.
    FList.SetOnUpdateObjects([](IListItemObjects& AItem) {
      if (AItem.Text("CustomerID").size() >= 4) return;
      AItem.SetVisible("CustomerInfoHeader", false);
      AItem.SetTop("Remarks", 27);
    });
    FList.SetContent(Content({Work("1001: Nýbygging Gøta", "10001: Havnar Smiðja"),
                              Work("1002: Umvæling Saltangará", ""),
                              Work("1003: Útbygging Tórshavn", "10003: Skipasmiðjan")}));
    FList.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FList));
  }

  // The pixels of what item AIndex draws as AObject, in the rendered viewport.
  QImage Pixels(int AIndex, const char* AObject) {
    const QImage view = FList.viewport()->grab().toImage();
    const std::optional<TDrawnObject> object = FList.DrawnObject(AIndex, AObject);
    if (!object) return {};
    return view.copy(object->Rect.translated(FList.ItemRect(AIndex).topLeft()));
  }
  static bool HasCaptionColour(const QImage& AImage) {
    for (int y = 0; y < AImage.height(); ++y)
      for (int x = 0; x < AImage.width(); ++x) {
        const QColor c = AImage.pixelColor(x, y);
        if (c.green() > 150 && c.blue() > 130 && c.red() < c.green() - 60) return true;
      }
    return false;
  }
  static bool HasLightText(const QImage& AImage) {
    for (int y = 0; y < AImage.height(); ++y)
      for (int x = 0; x < AImage.width(); ++x)
        if (AImage.pixelColor(x, y).lightness() > 180) return true;
    return false;
  }

  TListView FList{"lvTest", nullptr};
};

TEST_F(ListViewTest, RowsPaintTheirObjectsAsTheUpdateLeftThem) {
  EXPECT_TRUE(HasLightText(Pixels(1, "WorkNoAndName")));
  EXPECT_TRUE(HasCaptionColour(Pixels(1, "WorkInfoHeader")));
  EXPECT_TRUE(HasCaptionColour(Pixels(1, "CustomerInfoHeader")));
  // The work without a customer: no caption where it would stand, the remark moved up.
  ASSERT_FALSE(FList.DrawnObject(2, "CustomerInfoHeader")->Visible);
  EXPECT_FALSE(HasCaptionColour(Pixels(2, "CustomerInfoHeader")));
  EXPECT_EQ(FList.DrawnObject(2, "Remarks")->Rect.y(), 27);
  EXPECT_EQ(FList.DrawnObject(3, "Remarks")->Rect.y(), 50);
  EXPECT_TRUE(HasLightText(Pixels(2, "Remarks")));
}

// A text that is too long for its place ends in an ellipsis inside it, one line or wrapped;
// one that fits is painted as it is.
TEST_F(ListViewTest, TextsThatDoNotFitEndInAnEllipsisInsideTheirPlace) {
  const QChar ellipsis(0x2026);
  TListViewItem longWork = Work("1004: Umvæling og útbygging av skúlanum í Saltangará", "");
  longWork.SetValue("Remarks",
                    "Gólvini í øllum flokshølunum verða tikin upp og løgd av nýggjum, og "
                    "veggirnir verða málaðir áðrenn skúlin byrjar aftur eftir summarfrí");
  FList.SetContent(Content({Work("1001: Nýbygging Gøta", "10001: Havnar Smiðja"), longWork}));
  struct Case {
    int Item;
    const char* Object;
    bool Cut;
  };
  for (const Case& c : {Case{1, "WorkNoAndName", false},
                        Case{1, "Remarks", false},
                        Case{2, "WorkNoAndName", true},
                        Case{2, "Remarks", true}}) {
    SCOPED_TRACE(c.Object + std::to_string(c.Item));
    const std::optional<TDrawnObject> object = FList.DrawnObject(c.Item, c.Object);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Shown.endsWith(ellipsis), c.Cut) << object->Shown.toStdString();
    if (!c.Cut) {
      EXPECT_EQ(object->Shown.simplified(), object->Text.simplified());
    }
    const QFontMetrics metrics(FList.ObjectFont(*object));
    const QStringList lines = object->Shown.split('\n');
    EXPECT_LE(lines.size() * metrics.lineSpacing(), object->Rect.height());
    for (const QString& line : lines)
      EXPECT_LE(metrics.horizontalAdvance(line), object->Rect.width()) << line.toStdString();
  }
  EXPECT_EQ(FList.DrawnObject(2, "Remarks")->Shown.count('\n'), 1);  // two lines of 36 px
}

TEST_F(ListViewTest, SearchRowsTapsAndKeysSpeakOfItems) {
  QSignalSpy taps(&FList, &TListView::itemTapped);
  FList.SetSearchVisible(true);
  auto* box = FList.findChild<TSearchBox*>();
  ASSERT_NE(box, nullptr);

  box->setText(QString::fromUtf8("tórshavn"));  // the third work only, found case-blind
  EXPECT_TRUE(FList.IsItemShown(0));
  EXPECT_FALSE(FList.IsItemShown(1));
  EXPECT_FALSE(FList.IsItemShown(2));
  EXPECT_TRUE(FList.IsItemShown(3));
  EXPECT_TRUE(FList.ItemRect(1).isEmpty());
  EXPECT_EQ(FList.SelectedIndex(), 3);
  // The second row shows item 3: a tap on it is a tap on item 3.
  QTest::mouseClick(FList.viewport(), Qt::LeftButton, {}, FList.ItemRect(3).center());
  ASSERT_EQ(taps.count(), 1);
  EXPECT_EQ(taps.takeFirst().at(0).toInt(), 3);
  // The header is never tapped nor selected.
  QTest::mouseClick(FList.viewport(), Qt::LeftButton, {}, FList.ItemRect(0).center());
  EXPECT_EQ(taps.count(), 0);
  EXPECT_EQ(FList.SelectedIndex(), -1);

  box->setText("nothing like it");
  EXPECT_EQ(FList.SelectedIndex(), -1);
  EXPECT_TRUE(FList.IsItemShown(0));

  // New content under a filter is filtered at once; an emptied box shows every item.
  box->setText("10001");  // what an object shows counts, not only the item's text
  EXPECT_EQ(FList.SelectedIndex(), 1);
  FList.SetContent(Content(
      {Work("1004: Vegur", "20001: Vágs Kommuna"), Work("1005: Brúgv", "10001: Havnar Smiðja")}));
  EXPECT_FALSE(FList.IsItemShown(1));
  EXPECT_TRUE(FList.IsItemShown(2));
  EXPECT_EQ(FList.SelectedIndex(), 2);
  box->clear();
  for (int i = 0; i < FList.ItemCount(); ++i) EXPECT_TRUE(FList.IsItemShown(i)) << i;
  FList.setFocus();
  QTest::keyClick(&FList, Qt::Key_Down);
  EXPECT_EQ(FList.SelectedIndex(), 2);
}

}  // namespace
}  // namespace tidora::viewtest
