/*
 * Shows a list of items, each drawn as one text or as several placed objects, with an optional
 * search box that filters them. SetContent and SetAppearance both end in Rebuild, which renews the
 * object states and search texts, runs the update hook and passes the rows to ShowRows. Two
 * numberings must not be mixed: an item is a position in FContent.Items, a row a position among
 * the items the filter let through. The model maps row to item, FRowOfItem maps back. Model and
 * delegate keep no content and read it from the view on demand, so changed content needs a
 * rebuild.
 */
#include "view/ListView.h"

#include <algorithm>

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScroller>
#include <QStyledItemDelegate>

#include "view/Controls.h"
#include "view/ViewBase.h"

namespace tidora {

TSearchBox::TSearchBox(QWidget* AParent) : QLineEdit(AParent) {
  setObjectName("SearchBox");
  setClearButtonEnabled(true);
}

void TSearchBox::keyPressEvent(QKeyEvent* AEvent) {
  // Sent before the edit handles the key, so a directly connected handler still sees the text as
  // it was before this key.
  emit keyDown(AEvent->key());
  QLineEdit::keyPressEvent(AEvent);
  // The box's Enter is handled by its keyDown; passed on, it would reach the list it stands
  // in as the list's own Enter.
  const int key = AEvent->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) AEvent->accept();
}

// ---- the model and the delegate -----------------------------------------------------------------

// The rows the list shows: the items the search box lets through, in item order.
class TListModel final : public QAbstractListModel {
 public:
  // The view creates the model in its own initializer list, so this may keep the reference but
  // must not call the view yet.
  explicit TListModel(const TListView& AView) : QAbstractListModel(nullptr), FView(AView) {}

  // The reset makes the attached view forget its current index and selection; ShowRows therefore
  // sets the current index after this call.
  void SetRows(std::vector<int> ARows) {
    beginResetModel();
    FRows = std::move(ARows);
    endResetModel();
  }
  // With rows {0, 3, 5}, row 1 gives item 3; row 3, or the -1 of an invalid index, gives -1.
  int ItemOfRow(int ARow) const {
    return ARow >= 0 && ARow < static_cast<int>(FRows.size())
               ? FRows[static_cast<std::size_t>(ARow)]
               : -1;
  }

  int rowCount(const QModelIndex& AParent) const override {
    // A flat list: a valid parent is a row, and rows have no children.
    return AParent.isValid() ? 0 : static_cast<int>(FRows.size());
  }

  QVariant data(const QModelIndex& AIndex, int ARole) const override {
    const int item = ItemOfRow(AIndex.row());
    if (item < 0) return {};
    const TListViewItem& content = FView.Item(item);
    switch (ARole) {
      case Qt::SizeHintRole:
        // The width may stay 0, since a vertical list stretches its rows over the viewport; the
        // height is what counts.
        return QSize(0, FView.ItemHeight(content));
      case Qt::DisplayRole:  // what assistive tools read out
      case Qt::AccessibleTextRole:
        // The first object that is visible, has text and is no caption speaks for the item. An
        // object the update hook has hidden is passed over.
        for (const TDrawnObject& object : FView.DrawnObjects(item))
          if (object.Visible && !object.Caption && !object.Text.isEmpty()) return object.Text;
        return {};
      default:
        return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& AIndex) const override {
    const int item = ItemOfRow(AIndex.row());
    if (item < 0) return Qt::NoItemFlags;
    // A header stays enabled, so it is not greyed out, but it cannot be selected. It can still be
    // clicked, which is why the click handler checks for headers again.
    if (FView.Item(item).Purpose == TListItemPurpose::Header) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

 private:
  const TListView& FView;
  std::vector<int> FRows;
};

namespace {

// Paints an item: the view's own item background (selection, alternating rows, focus), then
// the item's drawn objects.
class TListItemDelegate final : public QStyledItemDelegate {
 public:
  TListItemDelegate(const TListView& AView, QObject* AParent)
      : QStyledItemDelegate(AParent), FView(AView) {}

  void paint(QPainter* APainter,
             const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override {
    QStyleOptionViewItem option(AOption);
    initStyleOption(&option, AIndex);
    // initStyleOption has just filled in the display text that the model offers to assistive
    // tools. Left in place, the style would draw it underneath the item's own objects.
    option.text.clear();
    option.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = AOption.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);

    const int item = FView.ItemOfRow(AIndex.row());
    if (item < 0) return;
    static const QColor kCaption = QColor::fromString(kAquamarine);
    const QColor text = AOption.palette.color(QPalette::WindowText);
    // The view uses one painter for all rows: without save and restore, this row's clip and offset
    // would carry over to the next. The offset is needed because object rectangles count from the
    // item's top left corner.
    APainter->save();
    APainter->setClipRect(AOption.rect);
    APainter->translate(AOption.rect.topLeft());
    for (const TDrawnObject& object : FView.DrawnObjects(item)) {
      if (!object.Visible || object.Text.isEmpty()) continue;
      APainter->setFont(FView.ObjectFont(object));
      APainter->setPen(object.Caption ? kCaption : text);
      // The lines are already broken where they fit.
      APainter->drawText(object.Rect, static_cast<int>(object.Alignment), object.Shown);
    }
    APainter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& /*AOption*/,
                 const QModelIndex& AIndex) const override {
    return AIndex.data(Qt::SizeHintRole).toSize();
  }

 private:
  const TListView& FView;
};

}  // namespace

// ---- the item-objects update
// ----------------------------------------------------------------------

class TListView::TItemObjects final : public IListItemObjects {
 public:
  // Made on the stack in Rebuild for one call of the update hook. It refers to the view and to an
  // item by index, so the hook must not keep it.
  TItemObjects(TListView& AView, int AItem) : FView(AView), FItem(AItem) {}

  // An item drawn as one text answers to the same two names that DrawnObjects gives that text;
  // other names are looked up among the item's values.
  std::string Text(std::string_view AObject) const override {
    const TListViewItem& item = FView.Item(FItem);
    if (FView.DrawsText(item) && (AObject == "Text" || AObject == "HeaderText")) return item.Text;
    return item.Value(AObject);
  }
  void SetVisible(std::string_view AObject, bool AVisible) override {
    if (TObjectState* state = State(AObject)) state->Visible = AVisible;
  }
  void SetTop(std::string_view AObject, double ATop) override {
    // The fraction is cut off, so 12.9 becomes 12. A result below 0 leaves the object at the top
    // its appearance gives it, as DrawnObjects applies a top from 0 up.
    if (TObjectState* state = State(AObject)) state->Top = static_cast<int>(ATop);
  }

 private:
  // Only drawn objects take changes; a hidden data value has nothing to move.
  TObjectState* State(std::string_view AObject) {
    const std::vector<TItemObject>& objects = FView.FAppearance.Objects;
    if (FView.DrawsText(FView.Item(FItem))) return nullptr;
    for (std::size_t k = 0; k < objects.size(); ++k)
      if (objects[k].FontSize > 0 && objects[k].Name == AObject)
        return &FView.FObjectStates[static_cast<std::size_t>(FItem) * objects.size() + k];
    return nullptr;
  }

  TListView& FView;
  int FItem;
};

// ---- TListView ----------------------------------------------------------------------------------

TListView::TListView(const char* AName, QWidget* AParent)
    : QListView(AParent), FModel(new TListModel(*this)) {
  setObjectName(AName);
  // From here the view owns the model and deletes it as its child.
  FModel->setParent(this);
  setModel(FModel);
  setItemDelegate(new TListItemDelegate(*this, this));
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  QScroller::grabGesture(viewport(), QScroller::TouchGesture);
  // The signal carries the item, not the row, so its receivers need not know about the filter.
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& AIndex) {
    const int item = ItemOfRow(AIndex.row());
    if (item < 0 || Item(item).Purpose == TListItemPurpose::Header) return;
    emit itemTapped(item);
  });
}

TListView::~TListView() = default;

void TListView::SetAppearance(TListAppearance AAppearance) {
  FAppearance = std::move(AAppearance);
  // The object states are indexed by the number of objects, so a new appearance needs them laid
  // out again before anything is drawn.
  Rebuild();
}

void TListView::SetSearchVisible(bool AVisible) {
  if (AVisible && !FSearchBox) {
    FSearchBox = new TSearchBox(this);
    connect(FSearchBox, &QLineEdit::textChanged, this, &TListView::ApplyFilter);
    // A first place across the top, 40 pixels high, until PlaceSearchBox is called with another.
    PlaceSearchBox(QRect(0, 0, width(), 40));
  } else if (!AVisible && FSearchBox) {
    delete FSearchBox;
    FSearchBox = nullptr;
    setViewportMargins(0, 0, 0, 0);
  }
}

void TListView::PlaceSearchBox(const QRect& ARect) {
  if (!FSearchBox) return;
  FSearchBox->setGeometry(ARect);
  // The rows start below the box. QRect::bottom() is the last pixel inside, so a box from 0 with
  // height 40 has bottom 39 and needs a margin of 40.
  setViewportMargins(0, ARect.bottom() + 1, 0, 0);
}

void TListView::SetContent(TListViewContent AContent) {
  FContent = std::move(AContent);
  FFailureLine = ToQString(FContent.FailureText);
  Rebuild();
  // The failure line is painted outside the items, so the whole viewport is repainted, not just
  // the rows.
  viewport()->update();
}

void TListView::paintEvent(QPaintEvent* AEvent) {
  QListView::paintEvent(AEvent);
  if (FFailureLine.isEmpty()) return;
  QRect area = viewport()->rect();
  // The line goes below item 0 when that is shown, else at the top. With item 0 covering pixels 0
  // to 39 the area starts at 40 and the text, after its margin, at 60. ItemRect follows the
  // scrolling, and so does the line.
  if (ItemCount() > 0 && IsItemShown(0)) area.setTop(ItemRect(0).bottom() + 1);
  QPainter painter(viewport());
  QFont font = this->font();
  font.setPixelSize(20);
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area.adjusted(20, 20, -20, -20),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   FFailureLine);
}

std::int32_t TListView::ItemCount() const {
  return static_cast<std::int32_t>(FContent.Items.size());
}

const TListViewItem& TListView::Item(std::int32_t AIndex) const {
  // An index out of range throws std::out_of_range; a negative one becomes a huge size_t and
  // throws too. Callers that may hold -1 check first.
  return FContent.Items.at(static_cast<std::size_t>(AIndex));
}

int TListView::ItemOfRow(int ARow) const {
  return FModel->ItemOfRow(ARow);
}

// Gives an item, not a row. Being current is not enough: an index can be current without being
// selected, and then the answer is -1.
int TListView::SelectedIndex() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || !selectionModel()->isSelected(current)) return -1;
  const int item = ItemOfRow(current.row());
  if (item < 0 || Item(item).Purpose == TListItemPurpose::Header) return -1;
  return item;
}

// The pointer leads into the content and is void after the next SetContent.
const TListViewItem* TListView::SelectedItem() const {
  const int index = SelectedIndex();
  return index < 0 ? nullptr : &Item(index);
}

// Shown means let through by the filter; the item may still be scrolled out of sight.
bool TListView::IsItemShown(int AIndex) const {
  return AIndex >= 0 && AIndex < static_cast<int>(FRowOfItem.size()) &&
         FRowOfItem[static_cast<std::size_t>(AIndex)] >= 0;
}

// In viewport coordinates, so an item scrolled away can lie outside the viewport. An item the
// filter holds back gives a null rectangle.
QRect TListView::ItemRect(int AIndex) const {
  if (!IsItemShown(AIndex)) return {};
  return visualRect(FModel->index(FRowOfItem[static_cast<std::size_t>(AIndex)]));
}

void TListView::ScrollToItem(int AIndex) {
  if (IsItemShown(AIndex)) scrollTo(FModel->index(FRowOfItem[static_cast<std::size_t>(AIndex)]));
}

bool TListView::DrawsText(const TListViewItem& AItem) const {
  return AItem.Purpose == TListItemPurpose::Header || FAppearance.Objects.empty();
}

int TListView::ItemHeight(const TListViewItem& AItem) const {
  if (AItem.Height > 0) return AItem.Height;
  return AItem.Purpose == TListItemPurpose::Header ? FAppearance.HeaderHeight
                                                   : FAppearance.ItemHeight;
}

// Built afresh on each call from content, appearance and states. Painting, the accessible text and
// DrawnObject all go through here, so they agree on what an item shows. The rectangles count from
// the item's top left corner.
std::vector<TDrawnObject> TListView::DrawnObjects(int AIndex) const {
  std::vector<TDrawnObject> result;
  if (AIndex < 0 || AIndex >= ItemCount()) return result;
  const TListViewItem& item = Item(AIndex);
  if (DrawsText(item)) {
    // A text as wide as the list when centred, else from a small margin.
    const bool header = item.Purpose == TListItemPurpose::Header;
    const bool centred = FContent.CentredText;
    const int width = viewport()->width();
    TDrawnObject text;
    text.Name = header ? "HeaderText" : "Text";
    text.Text = ToQString(item.Text);
    // In a viewport 300 wide, a centred text gets 0 to 299; otherwise it starts at 8 and is 292
    // wide.
    text.Rect = QRect(centred ? 0 : 8, 0, centred ? width : width - 8, ItemHeight(item));
    text.FontPixels = header ? 16 : FAppearance.TextFontSize;
    text.Bold = header;
    text.Alignment = Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft);
    text.Shown = FittedText(text.Text, ObjectFont(text), text.Rect, false);
    result.push_back(std::move(text));
    return result;
  }
  const std::vector<TItemObject>& objects = FAppearance.Objects;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    const TItemObject& object = objects[k];
    if (object.FontSize <= 0) continue;  // a hidden data value
    const TObjectState& state =
        FObjectStates[static_cast<std::size_t>(AIndex) * objects.size() + k];
    TDrawnObject drawn;
    drawn.Name = object.Name;
    drawn.Text = ToQString(item.Value(object.Name));
    drawn.Rect = ToQRect(object.Rect);
    // moveTop keeps the height: an object 20 high moved to 5 covers 5 to 24.
    if (state.Top >= 0) drawn.Rect.moveTop(state.Top);
    drawn.FontPixels = static_cast<int>(object.FontSize);
    drawn.Alignment =
        object.WordWrap ? (Qt::AlignLeft | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignVCenter);
    drawn.WordWrap = object.WordWrap;
    drawn.Caption = object.Header;
    drawn.Visible = state.Visible;
    // Fitted to what the list shows of it, too (a scroll bar takes from the viewport).
    QRect fit = drawn.Rect;
    // Only the fitting uses the narrower rectangle: an object reaching to 319 in a viewport 300
    // wide is fitted up to 299, while its Rect stays as laid out.
    fit.setRight(std::min(fit.right(), viewport()->width() - 1));
    drawn.Shown = FittedText(drawn.Text, ObjectFont(drawn), fit, drawn.WordWrap);
    result.push_back(std::move(drawn));
  }
  return result;
}

QFont TListView::ObjectFont(const TDrawnObject& AObject) const {
  QFont result = font();
  result.setPixelSize(AObject.FontPixels);
  result.setBold(AObject.Bold);
  return result;
}

std::optional<TDrawnObject> TListView::DrawnObject(int AIndex, std::string_view AName) const {
  // The vector is a temporary that lives until the loop ends, so the object found can be moved out
  // of it.
  for (TDrawnObject& object : DrawnObjects(AIndex))
    if (object.Name == AName) return std::move(object);
  return std::nullopt;
}

void TListView::Rebuild() {
  const std::size_t count = FContent.Items.size();
  const std::vector<TItemObject>& objects = FAppearance.Objects;
  // The states must have their full size before the update hook runs, since TItemObjects writes
  // straight into them. Whatever an earlier hook call had set is reset here.
  FObjectStates.assign(count * objects.size(), TObjectState{});
  FSearchTexts.assign(count, {});
  for (std::size_t i = 0; i < count; ++i) {
    // What the search box looks in: the item's text and what its objects show (captions aside).
    const TListViewItem& item = FContent.Items[i];
    std::vector<QString>& texts = FSearchTexts[i];
    // Kept case-folded: a case-blind search is then a plain one, several times quicker.
    if (!item.Text.empty()) texts.push_back(ToQString(item.Text).toCaseFolded());
    for (const TItemObject& object : objects)
      if (object.FontSize > 0 && !object.Header && !item.Value(object.Name).empty())
        texts.push_back(ToQString(item.Value(object.Name)).toCaseFolded());
  }
  if (!objects.empty() && FOnUpdateObjects) {
    for (std::size_t i = 0; i < count; ++i) {
      if (FContent.Items[i].Purpose == TListItemPurpose::Header) continue;
      TItemObjects item(*this, static_cast<int>(i));
      FOnUpdateObjects(item);
    }
  }
  std::vector<int> rows(count);
  for (std::size_t i = 0; i < count; ++i) rows[i] = static_cast<int>(i);
  const int selected = FContent.SelectedIndex;
  ShowRows(std::move(rows), selected >= 0 && selected < ItemCount() ? selected : -1);
  // A search text still in the box is applied to the new content. This comes last, so its first
  // match replaces the selection the content asked for.
  if (FSearchBox && !FSearchBox->text().isEmpty()) ApplyFilter(FSearchBox->text());
}

// Headers stay whatever the filter is, and the first other item left becomes current. Each text is
// searched by itself: "LON" is folded to "lon" and finds "london", but a filter cannot match
// across two objects.
void TListView::ApplyFilter(const QString& AFilter) {
  const QString filter = AFilter.toCaseFolded();
  std::vector<int> rows;
  rows.reserve(FContent.Items.size());
  int first = -1;
  for (int i = 0; i < ItemCount(); ++i) {
    const bool header = Item(i).Purpose == TListItemPurpose::Header;
    const std::vector<QString>& texts = FSearchTexts[static_cast<std::size_t>(i)];
    const bool shown = header || filter.isEmpty() ||
                       std::any_of(texts.begin(), texts.end(), [&filter](const QString& AText) {
                         return AText.contains(filter, Qt::CaseSensitive);
                       });
    if (!shown) continue;
    rows.push_back(i);
    if (!header && first < 0) first = i;
  }
  ShowRows(std::move(rows), first);
}

void TListView::ShowRows(std::vector<int> ARows, int ACurrent) {
  // The way back from item to row: of 6 items with rows {0, 3, 5} this becomes {0, -1, -1, 1, -1,
  // 2}. It is filled before ARows is moved into the model, and before the current index changes,
  // so handlers of that change find both mappings in step.
  FRowOfItem.assign(FContent.Items.size(), -1);
  for (std::size_t row = 0; row < ARows.size(); ++row)
    FRowOfItem[static_cast<std::size_t>(ARows[row])] = static_cast<int>(row);
  FModel->SetRows(std::move(ARows));
  if (IsItemShown(ACurrent))
    setCurrentIndex(FModel->index(FRowOfItem[static_cast<std::size_t>(ACurrent)]));
  else
    setCurrentIndex(QModelIndex());
}

void TListView::keyPressEvent(QKeyEvent* AEvent) {
  // Repeats are left out: the set holds keys whose first press arrived at this list.
  if (!AEvent->isAutoRepeat()) FPressedKeys.insert(AEvent->key());
  QListView::keyPressEvent(AEvent);
}

void TListView::keyReleaseEvent(QKeyEvent* AEvent) {
  QListView::keyReleaseEvent(AEvent);
  const int key = AEvent->key();
  // A release counts when its press was seen here, so a key pressed in another widget that then
  // moved the focus to the list is not reported. A repeat's release is reported but leaves the key
  // in the set; the final release takes it out.
  if (AEvent->isAutoRepeat() ? FPressedKeys.count(key) == 0 : FPressedKeys.erase(key) == 0) return;
  emit keyUp(key);
}

}  // namespace tidora
