/*
 * Qt list models over the engine's directory and file lists, and a delegate that indents the
 * directory rows. Each model keeps its row count and changes it only in refresh(), between
 * beginResetModel and endResetModel, while data() reads the engine's list afresh on every call.
 * The directory rows take their names, indents and the ancestor test from the shell's
 * DirectoryRows.
 */
#include "ui/list_models.h"

#include "shell/directory_rows.h"
#include "snapshot/dir_list.h"
#include "snapshot/file_list.h"
#include "ui/display_text.h"

#include <QStyle>
#include <utility>

namespace arborin::ui {

namespace {

constexpr int kIndentPixels = 12;

} // namespace

DirListModel::DirListModel(const DirList& list, const shell::DirectoryRows& rows, QIcon open_folder,
                           QIcon closed_folder, QObject* parent)
    : QAbstractListModel(parent), list_(list), rows_(rows), open_folder_(std::move(open_folder)),
      closed_folder_(std::move(closed_folder)) {
    refresh();
}

void DirListModel::refresh() {
    beginResetModel();
    // The count is taken between the two reset calls, so a view never pairs old rows with a new
    // count.
    row_count_ = rows_.count();
    endResetModel();
}

int DirListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : row_count_;
}

QVariant DirListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return to_display(rows_.name(list_, row));
    case Qt::ToolTipRole:
        // The tooltip shows the full list entry behind the row, while the display text is the
        // row's name as the rows give it.
        return to_display(list_.list(rows_.list_index_of_row(row)));
    case Qt::DecorationRole:
        return rows_.is_ancestor(row) ? open_folder_ : closed_folder_;
    case kIndentRole:
        return rows_.indent(row);
    default:
        return {};
    }
}

FileListModel::FileListModel(const FileList& list, QIcon file_icon, QObject* parent)
    : QAbstractListModel(parent), list_(list), file_icon_(std::move(file_icon)) {
    refresh();
}

void FileListModel::refresh() {
    beginResetModel();
    rows_ = static_cast<int>(list_.list_count());
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    const auto row = static_cast<std::size_t>(index.row());
    // The kept count can lag behind the live list until the next refresh, and the list may not be
    // read yet, so both are checked first.
    if (!index.isValid() || index.row() >= rows_ || !list_.is_read() || row >= list_.list_count()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return to_display(list_.list(row));
    case Qt::DecorationRole:
        return file_icon_;
    default:
        return {};
    }
}

int IndentDelegate::indent(const QModelIndex& index) {
    // At 12 pixels a step, a row with indent 3 starts 36 pixels in.
    return index.data(DirListModel::kIndentRole).toInt() * kIndentPixels;
}

void IndentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QStyleOptionViewItem shifted = option;
    shifted.rect.setLeft(option.rect.left() + indent(index));
    // The highlighted entry is the one a check acts on: it shows in the active colours
    // whether or not the list has the focus, where many themes would all but hide it.
    if (option.state & QStyle::State_Selected) {
        shifted.state |= QStyle::State_Active;
    }
    QStyledItemDelegate::paint(painter, shifted, index);
}

QSize IndentDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The hint grows by the indent, so the shifted row still fits.
    return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
}

} // namespace arborin::ui
