/*
 * Checks which addresses may be handed to the system's browser and how the command that opens one
 * is put together. isWebPageAddress is the gate: the tests feed it wrong schemes, hidden
 * characters and overlong text, then hold the app's own configured addresses to the same rule. The
 * command is only built and compared, so no browser starts.
 */
#include "updates/update_checker.h"
#include "updates/web_pages.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace notara {
namespace {

TEST(WebPagesTest, OnlyHttpAndHttpsAddressesWithAHostReachTheBrowser) {
    struct Case {
        const char* address;
        bool accepted;
    };
    // The scheme may be in any case but has to come first: a leading dash, which a program could
    // read as an option, or a leading blank is refused. The address with a quote and /c shows why
    // blanks inside matter as well: a command line could split there into further arguments.
    const Case cases[] = {
        {"https://notara.example/", true},
        {"http://notara.example/form?lang=ko&x=1", true},
        {"https://docs.example/forms/d/e/abc/viewform", true},
        {"HTTPS://notara.example/", true},
        {"file:///etc/passwd", false},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"javascript:alert(1)", false},
        {"ftp://notara.example/", false},
        {"https:///path", false},
        {"https://", false},
        {"", false},
        {"notara.example", false},
        {"-https://notara.example/", false},
        {" https://notara.example/", false},
        {"https://notara.example/ \"/c calc", false},
        {"https://notara.example/\tx", false},
        {"https://notara.example/\nx", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isWebPageAddress(QString::fromUtf8(c.address)), c.accepted) << c.address;
    }
}

// Every character that shows as a blank, breaks a line or hides itself is refused wherever it
// stands, and so is an address far longer than any real page's.
TEST(WebPagesTest, NoBlankOrInvisibleCharacterAndNoEndlessAddressReachesTheBrowser) {
    const QString base = QStringLiteral("https://notara.example/form");
    struct Case {
        char32_t character;
        const char* name;
    };
    // The last entry lies beyond U+FFFF and takes two UTF-16 units, 0xDB40 and 0xDC41. A check
    // that looks at one unit at a time would see two surrogates and miss the character.
    const Case refused[] = {
        {0x00A0, "no-break space"},
        {0x1680, "ogham space mark"},
        {0x2003, "em space"},
        {0x3000, "ideographic space"},
        {0x2028, "line separator"},
        {0x2029, "paragraph separator"},
        {0x0085, "next line"},
        {0x007F, "delete"},
        {0x200B, "zero-width space"},
        {0x202E, "right-to-left override"},
        {0x2066, "left-to-right isolate"},
        {0xFEFF, "byte order mark"},
        {0xE0041, "tag letter A"},
    };
    for (const Case& c : refused) {
        // Built by hand: a conversion from UTF-32 would drop a leading byte order mark.
        const QString character =
            QChar::requiresSurrogates(c.character)
                ? QString(QChar(QChar::highSurrogate(c.character))) + QChar(QChar::lowSurrogate(c.character))
                : QString(QChar(char16_t(c.character)));
        // The letter after it keeps the character off the end, where trimming might remove it and
        // let the address pass.
        EXPECT_FALSE(isWebPageAddress(base + character + QStringLiteral("x"))) << c.name << " inside";
        EXPECT_FALSE(isWebPageAddress(base + character)) << c.name << " at the end";
        EXPECT_FALSE(isWebPageAddress(character + base)) << c.name << " at the start";
        EXPECT_FALSE(
            isWebPageAddress(QStringLiteral("https://notara") + character + QStringLiteral(".example/")))
            << c.name << " in the host";
    }
    // A QString can hold half of a surrogate pair, which is no character at all. Both halves are
    // tried, one at the end and one in the middle.
    EXPECT_FALSE(isWebPageAddress(base + QChar(0xD800))) << "a lone high surrogate";
    EXPECT_FALSE(isWebPageAddress(base + QChar(0xDC00) + u'x')) << "a lone low surrogate";

    // Letters of any script and characters beyond U+FFFF that are not format characters pass.
    EXPECT_TRUE(isWebPageAddress(base + QString::fromUtf8("/caf\u00e9/\ud55c\uae00")));
    // A valid pair, so surrogates as such are not the reason for refusal.
    EXPECT_TRUE(isWebPageAddress(base + QString::fromUtf8("/\U0001F600")));

    // The 3 is the length of ?q=, so the filler brings the address to exactly the limit: base has
    // 27 characters, which leaves the limit less 30 for the filler. One more letter must tip it
    // over.
    const QString longest =
        base + QStringLiteral("?q=") + QString(kMaxWebAddressLength - base.size() - 3, u'a');
    ASSERT_EQ(longest.size(), kMaxWebAddressLength);
    EXPECT_TRUE(isWebPageAddress(longest));
    EXPECT_FALSE(isWebPageAddress(longest + u'a'));
    EXPECT_FALSE(isWebPageAddress(base + QStringLiteral("?q=") + QString(1 << 20, u'a')));
}

TEST(WebPagesTest, TheBrowserCommandPassesTheAddressAsOneArgument) {
    // The ampersand would end a command in a shell, so the address has to arrive whole as an
    // argument of its own.
    const QString address = QStringLiteral("https://notara.example/a?b=c&d=e");
    const ProgramCommand command = browserCommand(address);
    ASSERT_FALSE(command.arguments.isEmpty());
    EXPECT_EQ(command.arguments.last(), address);
#if defined(Q_OS_WIN)
    EXPECT_EQ(command.program, "rundll32.exe");
    // The function to call is the first argument and the address the second.
    EXPECT_EQ(command.arguments, QStringList({"url.dll,FileProtocolHandler", address}));
#elif defined(Q_OS_LINUX)
    EXPECT_EQ(command.program, "xdg-open");
    EXPECT_EQ(command.arguments.size(), 1);
#endif
}

// Whatever a packager configured, every address is one the launcher accepts.
TEST(WebPagesTest, EveryConfiguredAddressIsAWebPage) {
    for (const QString& address : {feedbackFormUrl("en"), feedbackFormUrl("ko"), updateWebsiteUrl()}) {
        EXPECT_TRUE(isWebPageAddress(address)) << address.toStdString();
    }
    // The two languages have forms of their own, and a language without one falls back to the
    // English form.
    EXPECT_NE(feedbackFormUrl("en"), feedbackFormUrl("ko"));
    EXPECT_EQ(feedbackFormUrl("fr"), feedbackFormUrl("en"));
    EXPECT_EQ(QUrl(updateManifestUrl()).path(), "/updates/windows.json");
    EXPECT_EQ(QUrl(updateWebsiteUrl()).scheme(), "https");
}

} // namespace
} // namespace notara
