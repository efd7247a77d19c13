// The clocking list's date edits: their calendar pop-ups are made only when the user opens
// one, and a pop-up opened by the user speaks Faroese, starts its weeks on Monday whatever the
// locale says, and is sized for a finger.
#include <QLocale>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>

#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

class DateEditTest : public ViewTest {
 protected:
  // A locale whose weeks start on Sunday, for the windows made while it is the default.
  void SetUp() override {
    ViewTest::SetUp();
    FSavedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(QLocale().firstDayOfWeek(), Qt::Sunday);
  }
  void TearDown() override {
    ViewTest::TearDown();
    QLocale::setDefault(FSavedLocale);
  }

  // A press on the edit's pop-up arrow, as the user's tap.
  void PressArrow(QDateEdit* AEdit) {
    QStyleOptionComboBox option;
    option.initFrom(AEdit);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = AEdit->style()->subControlRect(QStyle::CC_ComboBox,
                                                       &option,
                                                       QStyle::SC_ComboBoxArrow,
                                                       AEdit);
    ASSERT_FALSE(arrow.isEmpty());
    Settle();
    QTest::mouseClick(AEdit, Qt::LeftButton, {}, arrow.center());
    QApplication::processEvents();
  }

  QLocale FSavedLocale;
};

TEST_F(DateEditTest, PopUpIsMadeWhenOpenedAndStartsOnMonday) {
  StartLoggedOn();
  TFormTidora& f = Form();
  EXPECT_TRUE(f.findChildren<QCalendarWidget*>().isEmpty()) << "no calendar is made at start";
  Click(f.btnMenu);
  Click(f.btnShowLoglist);
  ASSERT_EQ(Page(), "TabLoginList");
  EXPECT_TRUE(f.findChildren<QCalendarWidget*>().isEmpty()) << "showing the page opens none";

  for (QDateEdit* edit : {f.DateEditFrom, f.DateEditTo}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    PressArrow(edit);
    QCalendarWidget* calendar = edit->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible()) << "the press opens the pop-up";
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 21));
    calendar->window()->close();
    Settle();
  }
  // A tap in the middle of the edit opens it too, in Faroese and sized for a finger.
  Click(f.DateEditFrom);
  QCalendarWidget* touch = f.DateEditFrom->calendarWidget();
  ASSERT_TRUE(touch->isVisible());
  const QLocale faroese(QLocale::Faroese, QLocale::FaroeIslands);
  EXPECT_EQ(touch->locale(), faroese);
  auto* month = touch->findChild<QToolButton*>("qt_calendar_monthbutton");
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->text(), faroese.standaloneMonthName(12));
  auto* days = touch->findChild<QTableView*>("qt_calendar_calendarview");
  ASSERT_NE(days, nullptr);
  // The first column is Monday's, named in Faroese.
  EXPECT_EQ(days->model()->data(days->model()->index(0, 0)).toString(),
            faroese.dayName(1, QLocale::ShortFormat));
  for (int row = 0; row < days->model()->rowCount(); ++row)
    EXPECT_GE(days->rowHeight(row), 44) << row;
  for (int column = 0; column < days->model()->columnCount(); ++column)
    EXPECT_GE(days->columnWidth(column), 44) << column;
  for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
    auto* arrow = touch->findChild<QToolButton*>(name);
    ASSERT_NE(arrow, nullptr);
    EXPECT_GE(arrow->width(), 44) << name;
    EXPECT_GE(arrow->height(), 44) << name;
  }
  Screenshot("clockings-calendar.png");
  touch->window()->close();
  Settle();

  // A date picked in the pop-up is the edit's date.
  PressArrow(f.DateEditTo);
  QCalendarWidget* calendar = f.DateEditTo->calendarWidget();
  ASSERT_TRUE(calendar->isVisible());
  calendar->setSelectedDate(QDate(2026, 12, 7));
  QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
  Settle();
  EXPECT_FALSE(calendar->isVisible());
  EXPECT_EQ(f.DateEditTo->date(), QDate(2026, 12, 7));
}

}  // namespace
}  // namespace tidora::viewtest
