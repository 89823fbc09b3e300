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

TEST(WebPagesTest, TheBrowserCommandPassesTheAddressAsOneArgument) {
    const QString address = QStringLiteral("https://notara.example/a?b=c&d=e");
    const ProgramCommand command = browserCommand(address);
    ASSERT_FALSE(command.arguments.isEmpty());
    EXPECT_EQ(command.arguments.last(), address);
#if defined(Q_OS_WIN)
    EXPECT_EQ(command.program, "rundll32.exe");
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
    EXPECT_NE(feedbackFormUrl("en"), feedbackFormUrl("ko"));
    EXPECT_EQ(feedbackFormUrl("fr"), feedbackFormUrl("en"));
    EXPECT_EQ(QUrl(updateManifestUrl()).path(), "/updates/windows.json");
    EXPECT_EQ(QUrl(updateWebsiteUrl()).scheme(), "https");
}

} // namespace
} // namespace notara
