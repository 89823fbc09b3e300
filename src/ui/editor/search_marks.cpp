#include "ui/editor/search_marks.h"

#include "ui/editor/body_edit.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/composition_guard.h"
#include "workspace/notes_home_page_state.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace notara {

namespace {

// The current match stands out in the title by a thicker edge: the field draws its text in one
// colour, and only the ordinary fill is made to go with it.
constexpr qreal kCurrentRing = 2.0;

QTextCursor selecting(QTextDocument* document, TextRange range) {
    QTextCursor cursor(document);
    cursor.setPosition(range.start);
    cursor.setPosition(range.end, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

SearchMarks::SearchMarks(const NotesHomePageState& state, const ThemeController& theme, QLineEdit* title,
                         BodyEdit* body, QObject* parent)
    : QObject(parent), state_(state), theme_(theme), titleField_(title), bodyField_(body),
      pending_(new QTimer(this)) {
    pending_->setSingleShot(true);
    pending_->setInterval(0);
    connect(pending_, &QTimer::timeout, this, &SearchMarks::refresh);
    connect(&state_.searchController, &TextFieldController::changed, this, &SearchMarks::schedule);
    connect(titleField_, &QLineEdit::textChanged, this, &SearchMarks::schedule);
    connect(bodyField_->document(), &QTextDocument::contentsChanged, this, &SearchMarks::schedule);
    // Another note starts the walk from its own cursor.
    connect(&state_, &NotesHomePageState::selectionChanged, this, [this] {
        current_.reset();
        schedule();
    });
    connect(&theme_, &ThemeController::themeChanged, this, [this] {
        showBodyMarks();
        titleField_->update();
    });
    titleField_->installEventFilter(this);
}

void SearchMarks::schedule() {
    // With no search and nothing marked there is nothing to look for, now or on the next pass.
    if (query_.isEmpty() && title_.empty() && body_.empty() &&
        state_.searchController.text().trimmed().isEmpty()) {
        return;
    }
    pending_->start();
}

void SearchMarks::refreshNow() {
    if (pending_->isActive()) {
        refresh();
    }
}

void SearchMarks::refresh() {
    pending_->stop();
    const bool wasMarked = !title_.empty() || !body_.empty();
    query_ = SearchQuery::fromField(state_.searchController.value());
    if (query_.isEmpty()) {
        title_.clear();
        body_.clear();
    } else {
        title_ = query_.matchRanges(titleField_->text());
        body_ = query_.matchRanges(bodyField_->toPlainText());
    }
    if (current_) {
        const std::vector<TextRange>& field = current_->inBody ? body_ : title_;
        if (std::find(field.begin(), field.end(), current_->range) == field.end()) {
            current_.reset();
        }
    }
    if (wasMarked || !title_.empty() || !body_.empty()) {
        showBodyMarks();
        titleField_->update();
    }
}

void SearchMarks::showBodyMarks() {
    const SearchMarkColors colors = SearchMarkColors::of(theme_.theme());
    QTextCharFormat mark;
    mark.setBackground(colors.fill);
    mark.setForeground(colors.text);
    QTextCharFormat currentMark;
    currentMark.setBackground(colors.currentFill);
    currentMark.setForeground(colors.currentText);
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(qsizetype(body_.size()));
    for (const TextRange& range : body_) {
        const bool isCurrent = current_ && current_->inBody && current_->range == range;
        selections.append({selecting(bodyField_->document(), range), isCurrent ? currentMark : mark});
    }
    bodyField_->setExtraSelections(selections);
}

std::optional<SearchMarks::Match> SearchMarks::step(bool forward) {
    refreshNow();
    std::vector<Match> all;
    all.reserve(title_.size() + body_.size());
    for (const TextRange& range : title_) {
        all.push_back({false, range});
    }
    for (const TextRange& range : body_) {
        all.push_back({true, range});
    }
    if (all.empty()) {
        return std::nullopt;
    }
    // Where the walk goes on from: the cursor of the field being typed in, else the match last
    // stepped to; forward from a selection's end, backward from its start.
    QWidget* focused = QApplication::focusWidget();
    std::optional<std::pair<bool, int>> from;
    if (focused == titleField_) {
        const bool selected = titleField_->hasSelectedText();
        const int start = selected ? titleField_->selectionStart() : titleField_->cursorPosition();
        const int end = selected ? titleField_->selectionEnd() : start;
        from = {false, forward ? end : start};
    } else if (focused == bodyField_) {
        const QTextCursor cursor = bodyField_->textCursor();
        from = {true, forward ? cursor.selectionEnd() : cursor.selectionStart()};
    } else if (current_) {
        from = {current_->inBody, forward ? current_->range.end : current_->range.start};
    }
    const Match* next = forward ? &all.front() : &all.back();
    if (from && forward) {
        const auto after = std::find_if(all.begin(), all.end(), [&](const Match& m) {
            return std::pair(m.inBody, m.range.start) >= *from;
        });
        next = after != all.end() ? &*after : &all.front();
    } else if (from) {
        const auto before = std::find_if(all.rbegin(), all.rend(), [&](const Match& m) {
            return std::pair(m.inBody, m.range.end) <= *from;
        });
        next = before != all.rend() ? &*before : &all.back();
    }
    current_ = *next;

    // The user who was typing in the note goes on where the match is; one who pressed Enter in the
    // search field stays there and sees the match in the note.
    const bool followFocus = focused == titleField_ || focused == bodyField_;
    const TextRange range = current_->range;
    if (current_->inBody) {
        if (followFocus && focused != bodyField_) {
            bodyField_->setFocus(Qt::OtherFocusReason);
        }
        bodyField_->setTextCursor(selecting(bodyField_->document(), range));
    } else {
        if (followFocus && focused != titleField_) {
            titleField_->setFocus(Qt::OtherFocusReason);
        }
        titleField_->setSelection(range.start, range.end - range.start);
    }
    showBodyMarks();
    titleField_->update();
    return current_;
}

bool SearchMarks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleField_) {
        if (event->type() == QEvent::InputMethod) {
            if (discardingTitleInput_) {
                event->accept();
                return true;
            }
            titlePreedit_ = static_cast<QInputMethodEvent*>(event)->preeditString();
        } else if (event->type() == QEvent::FocusOut) {
            titlePreedit_.clear();
        } else if (event->type() == QEvent::Paint && !title_.empty() && titlePreedit_.isEmpty()) {
            // Under the text, which the field draws next.
            paintTitleMarks();
        }
    }
    return QObject::eventFilter(watched, event);
}

void SearchMarks::finishTitleComposition() {
    if (titlePreedit_.isEmpty()) {
        return;
    }
    // The platform's input method lets go of the syllable without committing it a second time.
    commitSyllable(titleField_, titlePreedit_, discardingTitleInput_);
}

void SearchMarks::paintTitleMarks() {
    const QString text = titleField_->text();
    const QFontMetricsF metrics(titleField_->font());
    // The field scrolls a long title; its cursor tells where the text starts now.
    const QRect cursor = titleField_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const qreal origin =
        cursor.center().x() + 0.5 - metrics.horizontalAdvance(text.left(titleField_->cursorPosition()));
    const SearchMarkColors colors = SearchMarkColors::of(theme_.theme());
    QPainter painter(titleField_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(titleField_->contentsRect());
    for (const TextRange& range : title_) {
        const qreal left = origin + metrics.horizontalAdvance(text.left(range.start));
        const qreal right = origin + metrics.horizontalAdvance(text.left(range.end));
        const QRectF area(left, cursor.top(), right - left, cursor.height() - 1);
        const bool isCurrent = current_ && !current_->inBody && current_->range == range;
        painter.setBrush(colors.fill);
        painter.setPen(isCurrent ? QPen(colors.currentFill, kCurrentRing) : QPen(colors.edge, 1));
        const qreal inset = painter.pen().widthF() / 2;
        painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), SearchMarkColors::kRadius,
                                SearchMarkColors::kRadius);
    }
}

} // namespace notara
