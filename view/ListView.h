#pragma once
// The list views of the selection pages and the clocking list: a scrolling list whose items
// draw named text objects at fixed places (the item appearance) and carry hidden values,
// with a header item on top and, for the work list, a search box.

#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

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

// One item's drawing objects.
class TListItemWidget : public QWidget, public IListItemObjects {
 public:
  TListItemWidget(const TListViewItem& AItem, const TListAppearance& AAppearance, bool ACentred,
                  int AWidth, QWidget* AParent);
  std::string Text(std::string_view AObject) const override;
  void SetVisible(std::string_view AObject, bool AVisible) override;
  void SetTop(std::string_view AObject, double ATop) override;
  QLabel* Object(std::string_view AName) const;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  TListViewItem FItem;
  std::vector<std::pair<std::string, QLabel*>> FObjects;
  QLabel* FTextLabel = nullptr;  // an item drawn from its text alone
  bool FCentred = false;
};

class TListView : public QListWidget, public IListView {
  Q_OBJECT
 public:
  TListView(const char* AName, QWidget* AParent);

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
  TListItemWidget* ItemWidget(int AIndex) const;
  // The items the search box lets through, header included.
  bool IsItemShown(int AIndex) const;

 signals:
  void itemTapped(int AIndex);
  void keyUp(int AKey);

 protected:
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void Rebuild();
  void ApplyFilter(const QString& AFilter);
  bool Matches(const TListViewItem& AItem, const QString& AFilter) const;

  TListAppearance FAppearance;
  TListViewContent FContent;
  std::function<void(IListItemObjects&)> FOnUpdateObjects;
  TSearchBox* FSearchBox = nullptr;
};

}  // namespace tidora
