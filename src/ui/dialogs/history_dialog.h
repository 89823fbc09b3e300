#pragma once

#include "rich_text/version_diff.h"
#include "strings/app_strings.h"
#include "workspace/workspace_dialogs.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace notara {

struct Theme;

// The notes the versions hold, read once each and only when something asks for one.
class VersionNotes {
public:
    explicit VersionNotes(const HistoryRequest& request) : request_(request) {}

    const std::vector<VersionEntry>& versions() const { return request_.versions; }
    const QString& importedFrom() const { return request_.importedFrom; }
    // The note version `index` (newest first) holds; nothing when it cannot be read.
    const std::optional<Note>& at(std::size_t index);

private:
    const HistoryRequest& request_;
    std::unordered_map<std::size_t, std::optional<Note>> notes_;
};

// The versions as the list shows them, newest first, each with its date and what it changed since
// the version before it. A summary is worked out the first time its row is drawn, so opening the
// list of thousands of versions costs the rows on screen.
class VersionListModel : public QAbstractListModel {
    Q_OBJECT

public:
    VersionListModel(VersionNotes& notes, AppStrings strings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows only these versions (positions in the full list), or every one.
    void setShown(std::optional<std::vector<std::size_t>> shown);
    // The position in the full list of a row.
    std::size_t versionAt(int row) const;
    QString summaryOf(std::size_t version) const;

private:
    VersionNotes& notes_;
    AppStrings strings_;
    std::optional<std::vector<std::size_t>> shown_;
    mutable std::unordered_map<std::size_t, QString> summaries_;
};

// The colours of the comparison's marks: inserted and deleted text on the theme's tertiary and
// error containers, restyled text on the primary container, each with the text colour of its fill.
struct DiffMarkColors {
    QColor insertedFill = QColor(0xd3, 0xf0, 0xd0);
    QColor insertedText = QColor(0x10, 0x2b, 0x12);
    QColor deletedFill = QColor(0xff, 0xda, 0xd6);
    QColor deletedText = QColor(0x41, 0x00, 0x02);
    QColor restyledFill = QColor(0xd6, 0xe3, 0xff);
    QColor restyledText = QColor(0x00, 0x1b, 0x3e);
};

// The property of the comparison's text formats that holds the SegmentKind the text belongs to.
inline constexpr int kSegmentKindProperty = 0x100000 + 1; // QTextFormat::UserProperty + 1

// The History view of a note: a search field and the versions on one side, the chosen version
// beside the note as it is now on the other, with what differs marked, and Restore, Copy, Clear
// history and Close. Up and Down go through the versions, Enter restores, Escape closes.
class HistoryDialog : public QDialog {
    Q_OBJECT

public:
    // `theme` colours the marks; without one plain defaults are used.
    HistoryDialog(const HistoryRequest& request, const Theme* theme, QWidget* parent = nullptr);
    ~HistoryDialog() override;

    HistoryResult result() const { return result_; }
    QListView* versionList() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildButtons(QBoxLayout* column);
    // Shows the version of the list's current row beside the current note.
    void showChosen();
    void applySearch();
    void closeFor(HistoryResult::Action action);
    std::optional<std::size_t> chosenVersion() const;

    const HistoryRequest& request_;
    AppStrings text_;
    VersionNotes notes_;
    VersionListModel* model_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* searchDelay_ = nullptr;
    // What an input method is composing in the search field, not yet part of its text.
    QString preedit_;
    QListView* list_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QBoxLayout* panes_ = nullptr;
    QLabel* versionCaption_ = nullptr;
    QTextBrowser* versionText_ = nullptr;
    QTextBrowser* currentText_ = nullptr;
    QLabel* fields_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* clear_ = nullptr;
    DiffMarkColors marks_;
    HistoryResult result_;
};

// The text the Copy button puts on the clipboard: the title, then the body, then the checklist.
QString versionPlainText(const Note& note);

} // namespace notara
