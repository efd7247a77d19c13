#include "view/ListView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScroller>

#include "view/Controls.h"

namespace tidora {

TSearchBox::TSearchBox(QWidget* AParent) : QLineEdit(AParent) {
  setObjectName("SearchBox");
  setClearButtonEnabled(true);
}

void TSearchBox::keyPressEvent(QKeyEvent* AEvent) {
  emit keyDown(AEvent->key());
  QLineEdit::keyPressEvent(AEvent);
}

// ---- TListItemWidget ----------------------------------------------------------------------------

TListItemWidget::TListItemWidget(const TListViewItem& AItem, const TListAppearance& AAppearance,
                                 bool ACentred, int AWidth, QWidget* AParent)
    : QWidget(AParent), FItem(AItem), FCentred(ACentred) {
  // Taps go through to the list, which selects and reports the item.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const bool header = AItem.Purpose == TListItemPurpose::Header;
  const int height = AItem.Height > 0
                         ? AItem.Height
                         : (header ? AAppearance.HeaderHeight : AAppearance.ItemHeight);
  resize(AWidth, height);

  if (header || AAppearance.Objects.empty()) {
    auto* label = new QLabel(ToQString(AItem.Text), this);
    label->setObjectName(header ? "HeaderText" : "Text");
    label->setProperty("header", header);
    SetPixelFont(label, header ? 16 : AAppearance.TextFontSize, header);
    label->setAlignment(Qt::AlignVCenter | (ACentred ? Qt::AlignHCenter : Qt::AlignLeft));
    FTextLabel = label;
    label->setGeometry(ACentred ? 0 : 8, 0, ACentred ? AWidth : AWidth - 8, height);
    FObjects.emplace_back(label->objectName().toStdString(), label);
    return;
  }
  for (const TItemObject& object : AAppearance.Objects) {
    if (object.FontSize <= 0) continue;  // a hidden data value
    auto* label = new QLabel(ToQString(AItem.Value(object.Name)), this);
    label->setObjectName(ToQString(object.Name));
    label->setProperty("caption", object.Header);
    SetPixelFont(label, static_cast<int>(object.FontSize));
    label->setWordWrap(object.WordWrap);
    label->setAlignment(object.WordWrap ? (Qt::AlignLeft | Qt::AlignTop)
                                        : (Qt::AlignLeft | Qt::AlignVCenter));
    Place(label, object.Rect);
    FObjects.emplace_back(object.Name, label);
  }
}

void TListItemWidget::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  // A centred text is as wide as the list.
  if (FTextLabel)
    FTextLabel->setGeometry(FCentred ? 0 : 8, 0, FCentred ? width() : width() - 8, height());
}

QLabel* TListItemWidget::Object(std::string_view AName) const {
  for (const auto& [name, label] : FObjects)
    if (name == AName) return label;
  return nullptr;
}

std::string TListItemWidget::Text(std::string_view AObject) const {
  if (QLabel* label = Object(AObject)) return FromQString(label->text());
  return FItem.Value(AObject);
}

void TListItemWidget::SetVisible(std::string_view AObject, bool AVisible) {
  if (QLabel* label = Object(AObject)) label->setVisible(AVisible);
}

void TListItemWidget::SetTop(std::string_view AObject, double ATop) {
  if (QLabel* label = Object(AObject)) label->move(label->x(), static_cast<int>(ATop));
}

// ---- TListView ----------------------------------------------------------------------------------

TListView::TListView(const char* AName, QWidget* AParent) : QListWidget(AParent) {
  setObjectName(AName);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QScroller::grabGesture(viewport(), QScroller::TouchGesture);
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
    const int index = row(AItem);
    if (index < 0 || index >= ItemCount()) return;
    if (FContent.Items[static_cast<std::size_t>(index)].Purpose == TListItemPurpose::Header) return;
    emit itemTapped(index);
  });
}

void TListView::SetAppearance(TListAppearance AAppearance) {
  FAppearance = std::move(AAppearance);
  Rebuild();
}

void TListView::SetSearchVisible(bool AVisible) {
  if (AVisible && !FSearchBox) {
    FSearchBox = new TSearchBox(this);
    connect(FSearchBox, &QLineEdit::textChanged, this, &TListView::ApplyFilter);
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
  setViewportMargins(0, ARect.bottom() + 1, 0, 0);
}

void TListView::SetContent(TListViewContent AContent) {
  FContent = std::move(AContent);
  Rebuild();
}

std::int32_t TListView::ItemCount() const {
  return static_cast<std::int32_t>(FContent.Items.size());
}

const TListViewItem& TListView::Item(std::int32_t AIndex) const {
  return FContent.Items.at(static_cast<std::size_t>(AIndex));
}

int TListView::SelectedIndex() const {
  const int index = currentRow();
  if (index < 0 || index >= ItemCount() || isRowHidden(index)) return -1;
  if (!item(index)->isSelected()) return -1;
  if (Item(index).Purpose == TListItemPurpose::Header) return -1;
  return index;
}

const TListViewItem* TListView::SelectedItem() const {
  const int index = SelectedIndex();
  return index < 0 ? nullptr : &Item(index);
}

TListItemWidget* TListView::ItemWidget(int AIndex) const {
  if (AIndex < 0 || AIndex >= count()) return nullptr;
  return dynamic_cast<TListItemWidget*>(itemWidget(item(AIndex)));
}

bool TListView::IsItemShown(int AIndex) const {
  return AIndex >= 0 && AIndex < count() && !isRowHidden(AIndex);
}

void TListView::Rebuild() {
  clear();
  const int width = viewport()->width();
  for (const TListViewItem& content : FContent.Items) {
    const bool header = content.Purpose == TListItemPurpose::Header;
    auto* widget = new TListItemWidget(content, FAppearance, FContent.CentredText, width, nullptr);
    auto* listItem = new QListWidgetItem(this);
    listItem->setFlags(header ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    listItem->setSizeHint(QSize(width, widget->height()));
    setItemWidget(listItem, widget);
    if (!header && !FAppearance.Objects.empty() && FOnUpdateObjects) FOnUpdateObjects(*widget);
  }
  const int selected = FContent.SelectedIndex;
  if (selected >= 0 && selected < count())
    setCurrentRow(selected);
  else
    setCurrentRow(-1);
  if (FSearchBox && !FSearchBox->text().isEmpty()) ApplyFilter(FSearchBox->text());
}

bool TListView::Matches(const TListViewItem& AItem, const QString& AFilter) const {
  if (AFilter.isEmpty()) return true;
  if (ToQString(AItem.Text).contains(AFilter, Qt::CaseInsensitive)) return true;
  // Items drawn from named objects have no text of their own: what they show is their text.
  for (const TItemObject& object : FAppearance.Objects) {
    if (object.FontSize <= 0 || object.Header) continue;
    if (ToQString(AItem.Value(object.Name)).contains(AFilter, Qt::CaseInsensitive)) return true;
  }
  return false;
}

void TListView::ApplyFilter(const QString& AFilter) {
  int first = -1;
  for (int i = 0; i < count() && i < ItemCount(); ++i) {
    const TListViewItem& content = Item(i);
    const bool header = content.Purpose == TListItemPurpose::Header;
    const bool shown = header || Matches(content, AFilter);
    setRowHidden(i, !shown);
    if (shown && !header && first < 0) first = i;
  }
  setCurrentRow(first);
}

void TListView::keyReleaseEvent(QKeyEvent* AEvent) {
  QListWidget::keyReleaseEvent(AEvent);
  emit keyUp(AEvent->key());
}

void TListView::resizeEvent(QResizeEvent* AEvent) {
  QListWidget::resizeEvent(AEvent);
  // The items are as wide as the list.
  const int width = viewport()->width();
  for (int i = 0; i < count(); ++i) {
    QListWidgetItem* listItem = item(i);
    if (QWidget* widget = itemWidget(listItem)) {
      widget->resize(width, widget->height());
      listItem->setSizeHint(QSize(width, widget->height()));
    }
  }
}

}  // namespace tidora
