#pragma once
// Taps and keys on the real window, delivered through Qt's event handling as a finger or a
// keyboard would (QTest), so the window's guards apply. The benchmarks that drive the window
// use these; each step settles the event loop first, as a person cannot tap faster than the
// window answers.

#include <string>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "view/FormTidora.h"
#include "view/ListView.h"

namespace tidora::bench {

// The terminal's window, when one is open.
inline TFormTidora* FindTerminal() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TFormTidora*>(widget)) return form;
  return nullptr;
}

inline std::string PageOf(const TFormTidora& AForm) {
  const QWidget* page = AForm.TabControl1->currentWidget();
  return page ? page->objectName().toStdString() : std::string();
}

// Runs the event loop until the tap guard lets input through again and the frames that
// closed themselves are gone.
inline void Settle(TFormTidora& AForm) {
  for (int i = 0; i < 200; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!AForm.TapGuard().Dropping()) break;
    QTest::qSleep(5);
  }
  QApplication::processEvents();
}

inline bool Click(TFormTidora& AForm, QWidget* AWidget) {
  if (AWidget == nullptr || !AWidget->isVisible()) return false;
  Settle(AForm);
  QTest::mouseClick(AWidget, Qt::LeftButton);
  Settle(AForm);
  return true;
}

// The first item of AList whose AName value (its text, for "Text") is AValue; -1 when none.
inline int FindItem(const TListView& AList, const std::string& AName, const std::string& AValue) {
  for (int i = 0; i < AList.ItemCount(); ++i)
    if ((AName == "Text" ? AList.Item(i).Text : AList.Item(i).Value(AName)) == AValue) return i;
  return -1;
}

// Taps item AIndex of AList (0 is the header).
inline bool TapItem(TFormTidora& AForm, TListView& AList, int AIndex) {
  if (!AList.IsItemShown(AIndex)) return false;
  AList.ScrollToItem(AIndex);
  Settle(AForm);
  QTest::mouseClick(AList.viewport(), Qt::LeftButton, {}, AList.ItemRect(AIndex).center());
  Settle(AForm);
  return true;
}

// From the home page to the work list of the work type named ATypeName.
inline bool ToWorkList(TFormTidora& AForm, const std::string& ATypeName) {
  if (!Click(AForm, AForm.FrameHomeButtonsStart->btnStartWorkSchedule)) return false;
  if (PageOf(AForm) != "TabWorkType") return false;
  if (!TapItem(AForm, *AForm.lvWorkType, FindItem(*AForm.lvWorkType, "Text", ATypeName)))
    return false;
  return PageOf(AForm) == "TabWork";
}

}  // namespace tidora::bench
