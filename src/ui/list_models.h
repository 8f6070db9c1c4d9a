#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

namespace arborin {
class DirList;
class FileList;
} // namespace arborin

namespace arborin::shell {
class DirectoryRows;
} // namespace arborin::shell

namespace arborin::ui {

// Shows the engine's directory list: the open directory's ancestors from the root down,
// each one step further indented, the open directory, then its subdirectories one step
// further in. Rows read the engine's list directly; refresh() after the list has moved.
class DirListModel final : public QAbstractListModel {
  public:
    static constexpr int kIndentRole = Qt::UserRole + 1;

    // The rows are the shell's, taken whenever the list moved.
    DirListModel(const DirList& list, const shell::DirectoryRows& rows, QIcon open_folder,
                 QIcon closed_folder, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows the rows as the shell took them last.
    void refresh();

  private:
    const DirList& list_;
    const shell::DirectoryRows& rows_;
    QIcon open_folder_;
    QIcon closed_folder_;
    int row_count_ = 0;
};

// Shows the engine's file list: the open directory's files under the list's pattern.
class FileListModel final : public QAbstractListModel {
  public:
    FileListModel(const FileList& list, QIcon file_icon, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // As DirListModel::refresh.
    void refresh();

  private:
    const FileList& list_;
    QIcon file_icon_;
    int rows_ = 0;
};

// Indents each row by the steps its model gives in DirListModel::kIndentRole.
class IndentDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    static int indent(const QModelIndex& index);
};

} // namespace arborin::ui
