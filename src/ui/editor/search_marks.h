#pragma once

#include "rich_text/text_editing_value.h"
#include "workspace/hangul_search.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QLineEdit;
class QTimer;

namespace notara {

class BodyEdit;
class NotesHomePageState;
class ThemeController;

// The search's matches in the open note: all of them marked in the title and the body while a
// search is active, and the walk from one to the next (F3, Shift+F3, Enter in the search field).
// Nothing of the note changes for it. The body's marks are its extra selections, which Qt draws over
// the layout without entering the document, its formats or its undo history; the title's are
// painted under its text, which the field draws on a transparent background.
//
// The matches are looked for once per pass through the event loop, however many changes of the
// search, the title or the body it brought, and only while a search is active: with no search a
// keystroke costs nothing here, and with one it costs a look through the open note alone.
class SearchMarks : public QObject {
    Q_OBJECT

public:
    // Where a match is: in the title (first) or in the body.
    struct Match {
        bool inBody = false;
        TextRange range;
        bool operator==(const Match&) const = default;
    };

    SearchMarks(const NotesHomePageState& state, const ThemeController& theme, QLineEdit* title,
                BodyEdit* body, QObject* parent = nullptr);

    // The match after (or before) the cursor of the field with the focus, or after the match last
    // stepped to, going round from the end to the start; it becomes the current match, and the
    // field holding it selects it (and takes the focus when the title or the body had it). Nothing
    // when nothing matches.
    std::optional<Match> step(bool forward);

    const std::vector<TextRange>& titleMatches() const { return title_; }
    const std::vector<TextRange>& bodyMatches() const { return body_; }
    const std::optional<Match>& current() const { return current_; }

    // Looks for the matches now when a change is waiting for the next pass.
    void refreshNow();
    // Commits the syllable the title is composing, once, as the input method would: a selection set
    // in a line edit would otherwise drop it.
    void finishTitleComposition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void refresh();
    void showBodyMarks();
    void paintTitleMarks();

    const NotesHomePageState& state_;
    const ThemeController& theme_;
    QLineEdit* titleField_;
    BodyEdit* bodyField_;
    QTimer* pending_;
    SearchQuery query_;
    std::vector<TextRange> title_;
    std::vector<TextRange> body_;
    std::optional<Match> current_;
    // The syllable the title is composing: its layout holds text the field's own does not.
    QString titlePreedit_;
    bool discardingTitleInput_ = false;
};

} // namespace notara
