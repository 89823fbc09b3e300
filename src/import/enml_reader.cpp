/*
 * Turns a note's markup into body text with style masks, a checklist and counted losses.
 * EnmlConverter goes through the markup once: run() hands the text between tags to text() and each
 * '<' to markup(), which leads tags on to start() and end(). Those two keep a stack of open
 * elements, whose masks are joined for appended text, and a pending check box that finishLine()
 * moves out of the body into the checklist. Losses gather on the way, so report() must follow
 * run(); readEnml() calls it at once, readHtmlBody() only if the result matches the plain text.
 */
#include "import/readers.h"

#include <algorithm>
#include <array>

namespace notara::import_detail {

namespace {

// The name is a view into the markup and lives only as long as that text; the value is a string of
// its own, since decoding can change it.
struct Attribute {
    QStringView name;
    QString value;
};

// Tags whose start and end both finish the current line. The name must be in lower case, as tag()
// makes it. td and th are left out so that the cells of a row share one line.
bool isBlock(QStringView tag) {
    static constexpr std::array<std::u16string_view, 16> kBlocks = {
        u"div", u"p", u"blockquote", u"h1", u"h2", u"h3", u"h4", u"h5",
        u"h6", u"li", u"tr", u"ul", u"ol", u"table", u"pre", u"hr"};
    return std::find(kBlocks.begin(), kBlocks.end(), std::u16string_view(tag.utf16(), std::size_t(tag.size()))) !=
           kBlocks.end();
}

bool isHeading(QStringView tag) {
    return tag.size() == 2 && tag[0] == u'h' && tag[1] >= u'1' && tag[1] <= u'6';
}

// The character a reference stands for: the five of XML, the no-break space HTML editors write,
// and numeric references; nothing for any other.
std::optional<QString> entityText(QStringView name) {
    if (name == u"amp") return QStringLiteral("&");
    if (name == u"lt") return QStringLiteral("<");
    if (name == u"gt") return QStringLiteral(">");
    if (name == u"quot") return QStringLiteral("\"");
    if (name == u"apos") return QStringLiteral("'");
    if (name == u"nbsp") return QStringLiteral(" ");
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const uint code = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, surrogates and codes past Unicode's end give nothing, so the reference stays in
        // the text as written. Otherwise "#65" and "#x41" both give "A", and a code above 0xFFFF
        // becomes two code units.
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t unit = code;
            return QString::fromUcs4(&unit, 1);
        }
    }
    return std::nullopt;
}

// An unknown or unfinished reference keeps its '&' and reading goes on right behind it, so "&foo;"
// comes through unchanged. What was decoded is not read again: "&amp;lt;" gives "&lt;", not "<".
QString decodeEntities(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0) {
            out.append(text.sliced(at));
            break;
        }
        out.append(text.sliced(at, amp - at));
        // References are short; looking no further keeps a text of many bare '&' linear.
        const qsizetype near = text.sliced(amp, std::min<qsizetype>(12, text.size() - amp)).indexOf(u';');
        // `near` counts from the '&' and is at most 11, which leaves 10 characters for the name;
        // the longest code without padding, "#x10FFFF", needs 8.
        const qsizetype semicolon = near < 0 ? -1 : amp + near;
        const auto entity = semicolon > amp
                                ? entityText(text.sliced(amp + 1, semicolon - amp - 1))
                                : std::nullopt;
        if (entity) {
            out.append(*entity);
            at = semicolon + 1;
        } else {
            out.append(u'&');
            at = amp + 1;
        }
    }
    return out;
}

// A tolerant reader of ENML, Evernote's XHTML: what a note's body holds in practice is not always
// well-formed, and a note should still come over with its text.
class EnmlConverter {
public:
    EnmlConverter(ImportContext& context, NoteDraft& draft) : context_(context), draft_(draft) {}

    void run(QStringView enml) {
        qsizetype at = 0;
        while (at < enml.size()) {
            const qsizetype open = enml.indexOf(u'<', at);
            if (open < 0) {
                text(enml.sliced(at));
                break;
            }
            text(enml.sliced(at, open - at));
            // markup() returns a place beyond `open`, at the latest the end of the text, so the
            // loop ends even if a tag is never closed.
            at = markup(enml, open);
        }
        // Takes a check box whose line nothing in the markup ended; its text would otherwise stay
        // in the body.
        finishLine();
        qsizetype end = body_.size();
        while (end > 0 && body_.text()[end - 1] == u'\n') {
            --end;
        }
        body_.truncate(end);
        draft_.body = body_.take();
    }

private:
    // `mask` is the element's own style only; currentMask() joins those of the whole stack.
    // `start` is the body's size when the element opened, from which end() reads the text a link
    // shows.
    struct Open {
        QString tag;
        StyleMask mask = 0;
        qsizetype start = 0;
        QString href;
    };

    // Deeper elements are read but not remembered: their text is kept, their style and link target
    // are not. This bounds the walks over the stack made for each piece of text.
    static constexpr std::size_t kMaxDepth = 256;

    // Skips comments, declarations and processing instructions; reads a tag. Returns where the
    // text after it starts.
    qsizetype markup(QStringView enml, qsizetype open) {
        const QStringView rest = enml.sliced(open);
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = enml.indexOf(u"-->", open + 4);
            return end < 0 ? enml.size() : end + 3;
        }
        // Must come before the test for '!' below, which drops declarations. The content goes in
        // as it stands, with no references decoded and no white space joined; without an end mark
        // it runs to the end of the text.
        if (rest.startsWith(u"<![CDATA[")) {
            const qsizetype end = enml.indexOf(u"]]>", open + 9);
            const qsizetype stop = end < 0 ? enml.size() : end;
            appendText(enml.sliced(open + 9, stop - open - 9));
            return end < 0 ? enml.size() : end + 3;
        }
        // The closing '>' of a tag, past any quoted attribute value that holds one.
        qsizetype end = open + 1;
        QChar quote;
        // `quote` is null outside a value, else the sign that opened it. In title="it's > 1"
        // neither the apostrophe nor the '>' ends anything.
        while (end < enml.size() && (!quote.isNull() || enml[end] != u'>')) {
            if (quote.isNull() && (enml[end] == u'"' || enml[end] == u'\'')) {
                quote = enml[end];
            } else if (enml[end] == quote) {
                quote = QChar();
            }
            ++end;
        }
        const QStringView inside = enml.sliced(open + 1, std::min(end, enml.size()) - open - 1);
        if (!inside.isEmpty() && inside[0] != u'!' && inside[0] != u'?') {
            tag(inside);
        }
        return std::min(end + 1, enml.size());
    }

    void tag(QStringView inside) {
        const bool closing = inside.startsWith(u'/');
        const bool selfClosing = inside.endsWith(u'/');
        QStringView content = inside.sliced(closing ? 1 : 0);
        if (selfClosing) {
            content.chop(1);
        }
        qsizetype nameEnd = 0;
        while (nameEnd < content.size() && !content[nameEnd].isSpace()) {
            ++nameEnd;
        }
        // start() and end() compare names with lower-case literals and with each other, so DIV and
        // div must become one tag here.
        const QString name = content.first(nameEnd).toString().toLower();
        if (closing) {
            end(name);
            return;
        }
        start(name, attributes(content.sliced(nameEnd)));
        // Ending at once leaves nothing of the element on the stack. For a self-closed en-crypt it
        // also brings skipping_ from 1 back to 0, so the text after it is not dropped.
        if (selfClosing) {
            end(name);
        }
    }

    static std::vector<Attribute> attributes(QStringView text) {
        std::vector<Attribute> result;
        qsizetype at = 0;
        while (at < text.size()) {
            while (at < text.size() && text[at].isSpace()) {
                ++at;
            }
            const qsizetype nameStart = at;
            while (at < text.size() && text[at] != u'=' && !text[at].isSpace()) {
                ++at;
            }
            const QStringView name = text.sliced(nameStart, at - nameStart);
            QString value;
            if (at < text.size() && text[at] == u'=') {
                ++at;
                const QChar quote = at < text.size() ? text[at] : QChar();
                if (quote == u'"' || quote == u'\'') {
                    const qsizetype close = text.indexOf(quote, at + 1);
                    const qsizetype stop = close < 0 ? text.size() : close;
                    value = decodeEntities(text.sliced(at + 1, stop - at - 1));
                    // Without a closing quote `stop` is the text's size and `at` lands one past
                    // it, which the loop's test also takes as the end.
                    at = stop + 1;
                } else {
                    const qsizetype valueStart = at;
                    while (at < text.size() && !text[at].isSpace()) {
                        ++at;
                    }
                    value = decodeEntities(text.sliced(valueStart, at - valueStart));
                }
            }
            if (!name.isEmpty()) {
                result.push_back({name, std::move(value)});
            }
        }
        return result;
    }

    static QString attribute(const std::vector<Attribute>& attributes, QStringView name) {
        for (const Attribute& attribute : attributes) {
            if (attribute.name.compare(name, Qt::CaseInsensitive) == 0) {
                return attribute.value;
            }
        }
        return {};
    }

    // What a span's inline style says; colour and size have no Notara style and are left.
    static QString css(const QString& style) {
        // With case and spaces gone, "Font-Weight: Bold" matches the fixed string
        // "font-weight:bold".
        return style.toLower().remove(u' ');
    }

    // Editors write the page's own background on every run; only another colour marks text.
    static bool hasBackground(const QString& css) {
        const qsizetype at = css.indexOf(u"background-color:");
        if (at < 0) {
            return false;
        }
        const qsizetype start = at + qsizetype(std::char_traits<char16_t>::length(u"background-color:"));
        const qsizetype end = css.indexOf(u';', start);
        // The value runs to the next ';' or the end: "background-color:#ffffff;color:red" gives
        // "#ffffff", which is plain and marks nothing.
        const QStringView value = QStringView(css).sliced(start, (end < 0 ? css.size() : end) - start);
        static constexpr std::array<std::u16string_view, 9> kPlain = {
            u"transparent", u"none", u"inherit", u"initial", u"white", u"#fff", u"#ffffff", u"rgb(255,255,255)",
            u"rgba(0,0,0,0)"};
        return !value.isEmpty() && std::find(kPlain.begin(), kPlain.end(),
                                             std::u16string_view(value.utf16(), std::size_t(value.size()))) == kPlain.end();
    }

    // Returns only the styles that become mask bits; bold and strikethrough just set a flag for
    // report().
    StyleMask styleOf(const QString& style) {
        const QString css = EnmlConverter::css(style);
        StyleMask mask = 0;
        if (hasBackground(css) || css.contains(u"-evernote-highlight:true") || css.contains(u"--en-highlight")) {
            mask |= styleBit(NoteStyle::highlight);
        }
        if (css.contains(u"font-style:italic")) {
            mask |= styleBit(NoteStyle::italic);
        }
        if (css.contains(u"text-decoration:underline")) {
            mask |= styleBit(NoteStyle::underline);
        }
        // Once css() has removed the spaces, "underline line-through" is "underlineline-through",
        // which still matches both this test and the one for underline.
        if (css.contains(u"line-through")) {
            sawStrikethrough_ = true;
        }
        if (css.contains(u"font-weight:bold") || css.contains(u"font-weight:700") ||
            css.contains(u"font-weight:800") || css.contains(u"font-weight:900")) {
            sawBold_ = true;
        }
        return mask;
    }

    void start(const QString& name, const std::vector<Attribute>& attributes) {
        if (skipping_ > 0) {
            // Nested en-crypt elements are counted, so that only the outermost end tag lets text
            // in again.
            skipping_ += name == u"en-crypt";
            return;
        }
        // Comes before `open` is made, so that its `start` lies behind the finished line.
        if (isBlock(name)) {
            finishLine(false, true);
        }
        Open open{name, 0, body_.size(), {}};
        if (name == u"b" || name == u"strong") {
            sawBold_ = true;
        } else if (name == u"i" || name == u"em") {
            open.mask = styleBit(NoteStyle::italic);
        } else if (name == u"u" || name == u"ins") {
            open.mask = styleBit(NoteStyle::underline);
        } else if (name == u"s" || name == u"strike" || name == u"del") {
            sawStrikethrough_ = true;
        } else if (name == u"mark") {
            open.mask = styleBit(NoteStyle::highlight);
        } else if (isHeading(name)) {
            open.mask = styleBit(NoteStyle::large);
        } else if (name == u"table") {
            sawTable_ = true;
        } else if (name == u"tr") {
            firstCell_ = true;
        } else if (name == u"td" || name == u"th") {
            // Cells "a", "b" and "c" of a row become "a | b | c"; the tr before them set
            // firstCell_ again.
            if (!firstCell_) {
                appendText(u" | ");
            }
            firstCell_ = false;
        } else if (name == u"ul" || name == u"ol") {
            // Evernote's newer checklists are lists styled as such, their items styled as checked.
            const bool checklist = css(attribute(attributes, u"style")).contains(u"--en-todo:true");
            lists_.push_back(name == u"ol" ? 1 : checklist ? kChecklist : 0);
        } else if (name == u"li") {
            if (!lists_.empty() && lists_.back() == kChecklist) {
                todo_ = {body_.size(), css(attribute(attributes, u"style")).contains(u"--en-checked:true")};
            } else {
                // A reference, so that number++ moves the list itself on: the first item gives "1.
                // " and leaves 2, which is still there after a nested list closes. An item outside
                // any list uses unorderedItem_, which stays 0 and gives "- ".
                int& number = lists_.empty() ? unorderedItem_ : lists_.back();
                appendText(number > 0 ? QString::number(number++) + QStringLiteral(". ") : QStringLiteral("- "));
                markerEnd_ = body_.size();
            }
        } else if (name == u"br") {
            finishLine(true);
        } else if (name == u"en-todo") {
            // A second check box on a line ends the first one's item. This must come before
            // lineStart is worked out, since it shortens the body.
            takeTodo();
            const qsizetype lineStart = body_.text().lastIndexOf(u'\n') + 1;
            // A check box at the start of a list item takes the item's place, bullet and all.
            if (body_.size() == markerEnd_) {
                body_.truncate(lineStart);
            }
            // The item starts at the line's start, not at the box, so text already standing before
            // the box becomes part of it.
            todo_ = {lineStart, attribute(attributes, u"checked").toLower() == u"true"};
        } else if (name == u"en-media") {
            ++(attribute(attributes, u"type").startsWith(u"image/") ? images_ : attachments_);
        } else if (name == u"img") {
            ++images_;
        } else if (name == u"en-crypt") {
            ++encrypted_;
            skipping_ = 1;
            return;
        } else if (name == u"a") {
            open.href = attribute(attributes, u"href");
        }
        if (name == u"span" || name == u"font" || name == u"div" || name == u"p") {
            open.mask |= styleOf(attribute(attributes, u"style"));
        }
        // These elements hold no text and may come without an end tag; on the stack they would
        // stay until an outer element closed and use up its depth.
        if (stack_.size() < kMaxDepth && name != u"br" && name != u"en-todo" && name != u"en-media" &&
            name != u"img" && name != u"hr") {
            stack_.push_back(std::move(open));
        }
    }

    void end(const QString& name) {
        if (skipping_ > 0) {
            skipping_ -= name == u"en-crypt";
            return;
        }
        const auto found = std::find_if(stack_.rbegin(), stack_.rend(), [&](const Open& o) { return o.tag == name; });
        // An end tag that matches no open element is ignored and does not finish the line either.
        if (found == stack_.rend()) {
            return;
        }
        const Open open = *found;
        // Also drops what was opened inside and never closed: with div, b, i open, the end of b
        // removes i and b and leaves div. `open` is a copy because this invalidates `found`.
        stack_.erase(std::next(found).base(), stack_.end());
        if (name == u"a" && !open.href.isEmpty()) {
            const QString shown = body_.text().mid(open.start).trimmed();
            // A link showing "Home" becomes "Home (target)". One that shows its own target, or
            // leads to a place within the note, gets no addition.
            if (shown != open.href && !open.href.startsWith(u'#')) {
                appendText(QStringLiteral(" (") + open.href + u')');
            }
        } else if (name == u"ul" || name == u"ol") {
            if (!lists_.empty()) {
                lists_.pop_back();
            }
        }
        if (isBlock(name)) {
            finishLine();
        }
    }

    StyleMask currentMask() const {
        StyleMask mask = 0;
        for (const Open& open : stack_) {
            mask |= open.mask;
        }
        return mask;
    }

    // Runs of white space in the markup are one space, as a browser shows them, except in <pre>.
    void text(QStringView raw) {
        if (skipping_ > 0 || raw.isEmpty()) {
            return;
        }
        const QString decoded = decodeEntities(raw);
        const bool preformatted = std::any_of(stack_.begin(), stack_.end(), [](const Open& o) { return o.tag == u"pre"; });
        if (preformatted) {
            appendText(decoded);
            return;
        }
        QString collapsed;
        collapsed.reserve(decoded.size());
        for (const QChar c : decoded) {
            const bool space = c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
            if (space) {
                // A space is dropped at the body's start and after a line end or another space,
                // also when that came from an earlier call: "a " followed by " b" gives "a b". It
                // is dropped after the "- " of a list item too, so markerEnd_ still matches when a
                // check box follows.
                const bool atLineStart = body_.size() + collapsed.size() == 0 ||
                                         (collapsed.isEmpty() ? body_.text().endsWith(u'\n') || body_.text().endsWith(u' ')
                                                              : collapsed.endsWith(u' '));
                if (!atLineStart) {
                    collapsed.append(u' ');
                }
            } else {
                collapsed.append(c);
            }
        }
        appendText(collapsed);
    }

    void appendText(QStringView text) {
        body_.append(text, currentMask());
    }

    // A check box's line becomes a checklist item and leaves the body.
    void takeTodo() {
        if (!todo_) {
            return;
        }
        const auto [lineStart, checked] = *todo_;
        todo_.reset();
        // Only plain text goes into the item, so styles on its line are not kept.
        draft_.checklist.push_back({body_.text().mid(lineStart).trimmed(), checked});
        body_.truncate(lineStart);
    }

    // `blockStart`: a block opens, which inside a check box's item (its text in a <div> of its
    // own) does not end the item before it has any text.
    void finishLine(bool lineBreak = false, bool blockStart = false) {
        if (todo_) {
            if (!blockStart || !QStringView(body_.text()).sliced(todo_->first).trimmed().isEmpty()) {
                takeTodo();
            }
            // No line end is added: a taken item's line has left the body, and a pending one is
            // still being gathered.
            return;
        }
        if (lineBreak) {
            body_.append(u"\n");
        } else {
            body_.endLine();
        }
    }

public:
    // The losses into the context, once the caller keeps what was read.
    void report() {
        const QString& name = draft_.sourceName;
        // Images, attachments and encrypted passages are reported with their number, the other
        // losses once per note.
        if (images_ > 0) {
            context_.addLoss(ImportLoss::images, name, images_);
        }
        if (attachments_ > 0) {
            context_.addLoss(ImportLoss::attachments, name, attachments_);
        }
        if (sawTable_) {
            context_.addLoss(ImportLoss::tables, name);
        }
        if (sawBold_) {
            context_.addLoss(ImportLoss::bold, name);
        }
        if (sawStrikethrough_) {
            context_.addLoss(ImportLoss::strikethrough, name);
        }
        if (encrypted_ > 0) {
            context_.addLoss(ImportLoss::encryptedText, name, encrypted_);
        }
    }

private:
    // Both are references and must outlive the converter; run() replaces the draft's body and adds
    // to its checklist.
    ImportContext& context_;
    NoteDraft& draft_;
    StyledTextBuilder body_;
    std::vector<Open> stack_;
    static constexpr int kChecklist = -1;
    std::vector<int> lists_; // 0 for a bulleted list, kChecklist for check boxes, else the next number
    qsizetype markerEnd_ = -1; // where the last list item's bullet or number ends
    int unorderedItem_ = 0;
    // The pending check box: where its line starts in the body, and whether it is checked.
    std::optional<std::pair<qsizetype, bool>> todo_;
    int skipping_ = 0;
    bool firstCell_ = true;
    bool sawTable_ = false;
    bool sawBold_ = false;
    bool sawStrikethrough_ = false;
    std::size_t images_ = 0;
    std::size_t attachments_ = 0;
    std::size_t encrypted_ = 0;
};

} // namespace

void readEnml(const QString& enml, ImportContext& context, NoteDraft& draft) {
    EnmlConverter converter(context, draft);
    converter.run(enml);
    converter.report();
}

// Takes the styled body only if the HTML spells the same text as `plainText`. The conversion works
// on a draft of its own, so on false the caller's draft is unchanged and no loss is reported.
bool readHtmlBody(const QString& html, const QString& plainText, ImportContext& context, NoteDraft& draft) {
    NoteDraft styled;
    styled.sourceName = draft.sourceName;
    EnmlConverter converter(context, styled);
    converter.run(html);
    QString expected = plainText;
    expected.replace(QChar(0xA0), u' ');
    // run() cuts the line ends at the body's end, so a plain "a\n\n" must become "a" here to
    // match.
    while (expected.endsWith(u'\n')) {
        expected.chop(1);
    }
    // Checklist items have left the body, so a result that holds any is refused even if the
    // remaining text matches.
    if (styled.body.text != expected || !styled.checklist.empty()) {
        return false;
    }
    converter.report();
    draft.body = std::move(styled.body);
    return true;
}

} // namespace notara::import_detail
