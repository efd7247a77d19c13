#pragma once
// The list views of the selection pages and the clocking list: a scrolling list whose items
// draw named text objects at fixed places (the item appearance) and carry hidden values,
// with a header item on top and, for the work list, a search box.
//
// The items are painted by a delegate, not made of widgets: a list of thousands of works
// filters and scrolls at the cost of the rows in view. What an item draws is described by
// its drawn objects (DrawnObjects), which the delegate paints and tests read.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QFont>
#include <QLineEdit>
#include <QListView>
#include <QRect>
#include <QString>

#include "app/Layout.h"
#include "app/ViewInterfaces.h"

namespace tidora {

// What an item draws. Without objects it draws its text (the work-type list).
struct TListAppearance {
  std::vector<TItemObject> Objects;
  int TextFontSize = 20;
  int ItemHeight = 44;
  int HeaderHeight = 30;
};

// The work list's search box.
class TSearchBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit TSearchBox(QWidget* AParent);

 signals:
  void keyDown(int AKey);

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
};

// One text an item draws, in the item's own coordinates.
struct TDrawnObject {
  std::string Name;
  QString Text;
  // Text as painted: what does not fit its rectangle is cut at a word and ends in "…".
  QString Shown;
  QRect Rect;
  int FontPixels = 0;
  bool Bold = false;
  Qt::Alignment Alignment;
  bool WordWrap = false;
  bool Caption = false;  // drawn in the caption colour
  bool Visible = true;
};

class TListModel;

class TListView : public QListView, public IListView {
  Q_OBJECT
 public:
  TListView(const char* AName, QWidget* AParent);
  ~TListView() override;

  void SetAppearance(TListAppearance AAppearance);
  const TListAppearance& Appearance() const { return FAppearance; }
  // The work list's item-objects update: runs for every item of the appearance's kind.
  void SetOnUpdateObjects(std::function<void(IListItemObjects&)> AHandler) {
    FOnUpdateObjects = std::move(AHandler);
  }
  // Gives the list a search box at its top (a child of the list).
  void SetSearchVisible(bool AVisible);
  // Where the search box stands; the items start below it.
  void PlaceSearchBox(const QRect& ARect);

  void SetContent(TListViewContent AContent) override;
  std::int32_t ItemCount() const override;
  const TListViewItem& Item(std::int32_t AIndex) const override;

  // The selected item (never the header); -1 for none.
  int SelectedIndex() const;
  const TListViewItem* SelectedItem() const;
  // The items the search box lets through, header included.
  bool IsItemShown(int AIndex) const;
  // Where item AIndex stands in the viewport; empty while the search box hides it.
  QRect ItemRect(int AIndex) const;
  void ScrollToItem(int AIndex);
  // What item AIndex draws, at the list's present width.
  std::vector<TDrawnObject> DrawnObjects(int AIndex) const;
  std::optional<TDrawnObject> DrawnObject(int AIndex, std::string_view AName) const;
  // The font AObject is painted in.
  QFont ObjectFont(const TDrawnObject& AObject) const;
  // The item a row of the list model shows.
  int ItemOfRow(int ARow) const;
  // The line painted under the header because the list's fetch failed (the content's
  // FailureText); empty while the list shows what came.
  const QString& FailureLine() const { return FFailureLine; }

 signals:
  void itemTapped(int AIndex);
  void keyUp(int AKey);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;

 private:
  // What the item-objects update changed of one drawn object of one item.
  struct TObjectState {
    bool Visible = true;
    int Top = -1;  // -1: the appearance's own
  };
  class TItemObjects;
  friend class TListModel;

  void Rebuild();
  void ApplyFilter(const QString& AFilter);
  void ShowRows(std::vector<int> ARows, int ACurrent);
  bool DrawsText(const TListViewItem& AItem) const;
  int ItemHeight(const TListViewItem& AItem) const;

  TListAppearance FAppearance;
  TListViewContent FContent;
  std::function<void(IListItemObjects&)> FOnUpdateObjects;
  TSearchBox* FSearchBox = nullptr;
  TListModel* FModel = nullptr;
  std::vector<int> FRowOfItem;  // -1: hidden by the search box
  // The texts the search box looks in, per item, case-folded; converted once per content.
  std::vector<std::vector<QString>> FSearchTexts;
  // Per item, per object of the appearance (objects * item + object).
  std::vector<TObjectState> FObjectStates;
  // Keys pressed while the list had the focus: a release whose press went elsewhere (the
  // search box's Enter that moved the focus here) is not a key of the list.
  std::set<int> FPressedKeys;
  QString FFailureLine;
};

}  // namespace tidora
