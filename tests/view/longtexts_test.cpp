// Real-world long names in both orientations: every text stays inside its own place, none is
// drawn over another control, and what does not fit ends in "…".
#include "ViewFixture.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QTextBlock>

namespace tidora::viewtest {
namespace {

const char* const kLongEmployee = "Bartholomeus-Hieronymus Sigurðardóttir-Jacobsen á Ryggi";
const char* const kLongWorkType = "Verkætlanir við fastum prísi og eftirmeting hvønn mánað";
const char* const kLongWork =
    "Umvæling og útbygging av skúlanum í Saltangará við nýggjum tekjum, nýggjum gluggum og "
    "nýggjari upphiting í øllum flokshølunum";
const char* const kLongCustomer = "Norðoya Bygg og Tilfar P/F, deildin fyri almennar bygningar";
const char* const kLongMainGroup = "Grundarbeiði, kloakk og drenering undir allari bygningini";
const char* const kLongSubgroup = "Grevstur, planering og burturkoyring av moldini";
const char* const kLongDescription =
    "Grevstur og planering av økinum við bilstøðina, áðrenn fundamentið verður støypt; "
    "moldin verður koyrd til Hvítanes, og stórir steinar verða lagdir til viks til "
    "garðarnar við skúlan";

std::int64_t Unix(int AY, int AM, int AD, int AH, int AN = 0, int AS = 0) {
  return DateTimeToUnix(EncodeDateTime(AY, AM, AD, AH, AN, AS));
}

class LongTextsTest : public ViewTest, public ::testing::WithParamInterface<TScreenOrientation> {
 protected:
  void StartWithLongData() {
    FServer.WithData([](TJSONValue& AData) {
      for (TJSONValue& employee : AData["Employees"])
        if (employee["EmplID"] == "demo") employee["Name"] = kLongEmployee;
    });
    AddOpenClocking({{"ID", 502},
                     {"EmplID", "demo"},
                     {"WorkType", 1},
                     {"WorkTypeName_", kLongWorkType},
                     {"WorkNo", 1001},
                     {"WorkName", kLongWork},
                     {"CustomerName_", kLongCustomer},
                     {"MainGroup", 100},
                     {"MainGroupName_", kLongMainGroup},
                     {"Subgroup", 1000},
                     {"SubgroupName_", kLongSubgroup},
                     {"SubgroupDescription", kLongDescription},
                     {"WorkStart", Unix(2026, 12, 21, 7, 30)},
                     {"WorkEnd", UnixNullDate},
                     {"DataAreaID", 1}});
    TStartOptions options;
    options.Orientation = GetParam();
    StartLoggedOn(options);
  }
  bool Portrait() const { return GetParam() == TScreenOrientation::Portrait; }
  std::string Suffix() const { return Portrait() ? "" : "-landscape"; }

  // In the window's coordinates.
  QRect InWindow(const QWidget* AWidget) const {
    return QRect(AWidget->mapTo(FForm.get(), QPoint(0, 0)), AWidget->size());
  }
  // The texts and buttons the person sees: no two may share a pixel.
  void ExpectNoOverlap() {
    std::vector<QWidget*> shown;
    for (QWidget* w : FForm->findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      auto* label = qobject_cast<QLabel*>(w);
      if ((label && !label->text().isEmpty()) || qobject_cast<QAbstractButton*>(w))
        shown.push_back(w);
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(InWindow(shown[i]).intersects(InWindow(shown[j])))
            << shown[i]->objectName().toStdString() << " and "
            << shown[j]->objectName().toStdString();
  }
  // The info labels with text stand inside ABand of ALayout.
  void ExpectInBand(const TLayoutRect& ALayout, const TLabelBand& ABand) {
    for (QWidget* child : ALayout.Children()) {
      auto* label = qobject_cast<QLabel*>(child);
      if (!label || label->text().isEmpty() || !label->isVisible()) continue;
      SCOPED_TRACE(label->objectName().toStdString());
      const QRect rect = InPages(label);
      EXPECT_GE(rect.top(), std::floor(ALayout.Rect().Y + ABand.Top));
      EXPECT_LE(rect.bottom() + 1, std::ceil(ALayout.Rect().Y + ABand.Bottom));
    }
  }
  static void ExpectElided(const TFitLabel* ALabel) {
    SCOPED_TRACE(ALabel->objectName().toStdString());
    EXPECT_FALSE(ALabel->Fits());
    EXPECT_TRUE(ALabel->ShownText().endsWith(QChar(0x2026))) << ALabel->ShownText().toStdString();
  }
};

TEST_P(LongTextsTest, HomeAndCommitPageKeepEveryTextInItsPlace) {
  StartWithLongData();
  TFormTidora& f = Form();
  ASSERT_EQ(f.LabelHomeWorkNo->text(), ToQString(std::string("1001. ") + kLongWork));

  // The header: the name stands between the back and the menu buttons, and in portrait,
  // where it does not fit, ends in "…"; so does the work-type line beside the refresh icon.
  EXPECT_GE(InWindow(f.LabelUserName).left(), InWindow(f.btnBack).right());
  EXPECT_LE(InWindow(f.LabelUserName).right(), InWindow(f.btnMenu).left());
  EXPECT_LT(InPages(f.LabelHomeWorkType).right(), InPages(f.Image2).left());
  if (Portrait()) {
    ExpectElided(f.LabelUserName);
    ExpectElided(f.LabelHomeWorkType);
  } else {
    EXPECT_EQ(f.LabelUserName->ShownText(), ToQString(kLongEmployee));
  }

  ExpectInBand(f.LayoutHomeInfoScreen, f.Arrangement().HomeInfoLabels);
  ExpectNoOverlap();
  // The work keeps more than one line while the description gives way to one line.
  EXPECT_GT(f.LabelHomeWorkNo->height(), 30);
  if (Portrait()) {
    EXPECT_EQ(f.LabelToDoDescription->height(), 30);
    ExpectElided(f.LabelToDoDescription);
  } else {
    EXPECT_TRUE(f.LabelHomeWorkNo->Fits());
  }
  Screenshot(("home-long-texts" + Suffix() + ".png").c_str());

  // The commit page of the open clocking, with the long descriptions of its work and group.
  TLoginRec& rec = FMain->ProcessLogin().LoginRecRef();
  rec.WorkDescription_ = std::string(kLongDescription);
  rec.MainGroupDescription_ = std::string(kLongDescription);
  FMain->ShowTab(FMain->GetTab(f.TabCommitSelection, f.TabHome));
  ASSERT_EQ(Page(), "TabCommitSelection");
  Settle();
  ExpectInBand(f.LayoutCommitInfoScreen, f.Arrangement().CommitInfoLabels);
  ExpectNoOverlap();
  EXPECT_TRUE(f.LabelCommitWorkNoAndName->Fits());
  if (Portrait()) ExpectElided(f.LabelSubGroupDescription);
  Screenshot(("commit-long-texts" + Suffix() + ".png").c_str());
}

// A long stored remark and a long new one: the box shows both, the newest last, opens on it,
// and a drag or the keys bring the first back.
TEST_P(LongTextsTest, RemarkBoxShowsEveryRemarkAndScrollsToTheNewest) {
  const QString first = QString::fromUtf8(
      "Vesturveggurin er vátur niðast, og tað má turkast, áðrenn nakað verður gjørt við hann; "
      "eg havi sett ein blásara til og sløkt ljósið í kjallaranum, so at hann ikki fer at "
      "brenna alla náttina, og lykilin liggur hjá Jógvani í handlinum beint yvir um gøtuna");
  const QString second = QString::fromUtf8(
      "Nýggju gluggarnir komu í dag, men tveir teirra eru ov smáir; teir verða sendir aftur "
      "við skipinum mánadagin, og nýggir koma um tvær vikur, so vit byrja við eystursíðuni "
      "og bíða við vestursíðuni til tá. Eingin skaði á hinum gluggunum.");
  StartWithLongData();
  TFormTidora& f = Form();
  const auto openEditor = [&]() -> TFrameRemarks* {
    Click(f.FrameHomeButtonsStart->btnExtraButtons);
    auto* menu = f.TabControl1->findChild<TFrameHomeExtraButtons*>();
    if (!menu) return nullptr;
    Click(menu->btnMakeRemark);
    return dynamic_cast<TFrameRemarks*>(f.FrameController().ActiveFrame());
  };
  for (const QString& remark : {first, second}) {
    TFrameRemarks* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->MemoRemark->insertPlainText(remark);
    Click(editor->btnSaveRemark);
    ASSERT_EQ(f.FrameController().ActiveFrame(), nullptr);
  }

  TFrameRemarks* editor = openEditor();
  ASSERT_NE(editor, nullptr);
  QPlainTextEdit* box = editor->LabelRemarks;
  EXPECT_EQ(box->toPlainText(), first + "\n" + second);
  EXPECT_TRUE(editor->GroupBox1->contentsRect().contains(box->geometry()));
  // The newest remark's last line stands at the bottom of the box, wrapped inside it.
  const QTextCursor bottom = box->cursorForPosition(QPoint(5, box->viewport()->height() - 5));
  EXPECT_EQ(bottom.block(), box->document()->lastBlock());
  EXPECT_LE(box->document()->size().width(), box->viewport()->width());
  Screenshot(("remark-editor-long" + Suffix() + ".png").c_str());
  QScrollBar* bar = box->verticalScrollBar();
  if (!Portrait()) return;  // the wide box holds both
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());

  // A finger drags the text down: the first remark comes back into view.
  QWidget* area = box->viewport();
  const QPoint from(area->width() / 2, 10);
  QTest::mousePress(area, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 10; ++step) {
    const QPoint at = from + QPoint(0, step * 20);
    QMouseEvent move(QEvent::MouseMove,
                     QPointF(at),
                     area->mapToGlobal(QPointF(at)),
                     Qt::NoButton,
                     Qt::LeftButton,
                     {});
    QApplication::sendEvent(area, &move);
    QTest::qWait(15);
  }
  QTest::mouseRelease(area, Qt::LeftButton, {}, from + QPoint(0, 200));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() < bar->maximum(); }, 2000));

  // The keys go from end to end.
  box->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 3; ++i) QTest::keyClick(box, Qt::Key_PageUp);
  EXPECT_EQ(bar->value(), 0);
  for (int i = 0; i < 3; ++i) QTest::keyClick(box, Qt::Key_PageDown);
  EXPECT_EQ(bar->value(), bar->maximum());
}

INSTANTIATE_TEST_SUITE_P(BothOrientations,
                         LongTextsTest,
                         ::testing::Values(TScreenOrientation::Portrait,
                                           TScreenOrientation::Landscape),
                         [](const ::testing::TestParamInfo<TScreenOrientation>& AInfo) {
                           return AInfo.param == TScreenOrientation::Portrait ? "Portrait"
                                                                              : "Landscape";
                         });

}  // namespace
}  // namespace tidora::viewtest
