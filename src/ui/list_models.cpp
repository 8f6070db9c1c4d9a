#include "ui/list_models.h"

#include "platform/paths.h"
#include "snapshot/dir_list.h"
#include "snapshot/file_list.h"
#include "ui/display_text.h"

#include <utility>

namespace arborin::ui {

namespace {

constexpr int kIndentPixels = 12;

// The name an entry shows: its last path component, or the whole path for a root.
std::string shown_name(const std::string& path, const PathStyle& style) {
    return is_root_path(path, style) ? path : std::string(last_component(path, style.separator));
}

} // namespace

DirListModel::DirListModel(const DirList& list, QIcon open_folder, QIcon closed_folder,
                           QObject* parent)
    : QAbstractListModel(parent), list_(list), open_folder_(std::move(open_folder)),
      closed_folder_(std::move(closed_folder)) {
    refresh();
}

void DirListModel::refresh() {
    beginResetModel();
    ancestors_.clear();
    const int above = list_.ancestor_count();
    const PathStyle style = list_.path_style();
    for (int index = -above; index <= -1; ++index) {
        ancestors_.push_back(shown_name(list_.list(index), style));
    }
    subdirectories_ = static_cast<int>(list_.list_count());
    endResetModel();
}

int DirListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ancestors_.size()) + subdirectories_;
}

QVariant DirListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const int row = index.row();
    const int above = static_cast<int>(ancestors_.size());
    const bool is_ancestor = row < above;
    switch (role) {
    case Qt::DisplayRole:
        if (is_ancestor) {
            return to_display(ancestors_[static_cast<std::size_t>(row)]);
        } else {
            // The list may have moved since the last refresh; such a row shows nothing.
            if (!list_.is_read()) {
                return QString();
            }
            const auto& names = list_.listing().subdirs;
            const auto at = static_cast<std::size_t>(row - above);
            return at < names.size() ? to_display(names[at]) : QString();
        }
    case Qt::ToolTipRole:
        return to_display(list_.list(list_index_of_row(row)));
    case Qt::DecorationRole:
        return is_ancestor ? open_folder_ : closed_folder_;
    case kIndentRole:
        return is_ancestor ? row : above;
    default:
        return {};
    }
}

int DirListModel::list_index_of_row(int row) const {
    return row - static_cast<int>(ancestors_.size());
}

int DirListModel::row_of_list_index(int list_index) const {
    return list_index + static_cast<int>(ancestors_.size());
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
    return index.data(DirListModel::kIndentRole).toInt() * kIndentPixels;
}

void IndentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QStyleOptionViewItem shifted = option;
    shifted.rect.setLeft(option.rect.left() + indent(index));
    QStyledItemDelegate::paint(painter, shifted, index);
}

QSize IndentDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
}

} // namespace arborin::ui
