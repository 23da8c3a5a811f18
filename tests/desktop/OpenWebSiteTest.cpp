// SPDX-License-Identifier: MIT
// Opening a web page: only absolute http and https addresses reach the desktop's opener, which is started
// directly. A stand-in xdg-open on PATH records what it was given, so the test sees exactly what was launched.
#include "DesktopTestSupport.h"
#include "DesktopUtils.h"
#include "TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;

namespace Chimora {
namespace {

constexpr const char* Oops = "Chimora was unable to open your browser to the Brenwick website.";
constexpr const char* Sentinel = "https://sentinel.example/";

class OpenWebSiteTest : public testing::Test {
protected:
    void SetUp() override
    {
        Support::EnsureApplication();
        _bin = _home.Path() / "bin";
        _record = _home.Path() / "opened.txt";
        Support::WriteFile(_bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + _record.string() + "'\n");
        fs::permissions(_bin / "xdg-open", fs::perms::owner_all);
        UsePath(_bin.string() + ":/usr/bin:/bin");
        DesktopUtils::SetMessagePresenter(
            [this](const std::string& title, const std::string& message, std::function<void()> done) {
                _messages.emplace_back(title, message);
                done();
            });
    }

    void TearDown() override { DesktopUtils::SetMessagePresenter(nullptr); }

    void UsePath(const std::string& path) { _environment.Set("PATH", path); }

    // Message boxes are built on the UI thread; run what has been posted there.
    std::vector<std::pair<std::string, std::string>> Messages()
    {
        QCoreApplication::sendPostedEvents();
        return _messages;
    }

    // The addresses the opener was started with, once the one opened last has arrived.
    std::string OpenedUpTo(const std::string& last)
    {
        const std::string line = last + "\n";
        Support::WaitUntil([&] {
            const std::string text = Support::ReadFile(_record);
            return text.size() >= line.size() && text.compare(text.size() - line.size(), line.size(), line) == 0;
        });
        return Support::ReadFile(_record);
    }

    Support::TempHome _home;
    Support::CapturedLog _log;
    fs::path _bin;
    fs::path _record;
    Support::ScopedEnvironment _environment;
    std::vector<std::pair<std::string, std::string>> _messages;
};

TEST_F(OpenWebSiteTest, OpensTheAddressInItsNormalFormWithoutComplaint)
{
    DesktopUtils::OpenWebSite("HTTPS://Example.COM/help/getting started?topic=alerts#top");

    EXPECT_EQ(OpenedUpTo("https://example.com/help/getting%20started?topic=alerts#top"),
              "https://example.com/help/getting%20started?topic=alerts#top\n");
    EXPECT_EQ(_log.CountContaining("ERR"), 0u);
    EXPECT_TRUE(Messages().empty());
}

class RefusedAddress : public OpenWebSiteTest, public testing::WithParamInterface<const char*> {};

TEST_P(RefusedAddress, IsLoggedAndReportedAndNothingIsStarted)
{
    DesktopUtils::OpenWebSite(GetParam());

    EXPECT_EQ(_log.Count("ERR Unable to open website URL"), 1u);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Oops");
    EXPECT_EQ(messages[0].second, Oops);
    // Had the refused address been handed on, it would be on record before the sentinel opened after it.
    DesktopUtils::OpenWebSite(Sentinel);
    EXPECT_EQ(OpenedUpTo(Sentinel), std::string(Sentinel) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddress,
                         testing::Values("", "example.com", "www.example.com/help", "/usr/share/doc", "../help.html",
                                         "file:///etc/passwd", "ftp://example.com/help", "javascript:alert(1)",
                                         "mailto:help@example.com", "http://", "https:///no-host", "-h", "--help"));

// The program's own installed guide is the one local page that opens, with or without a part named; any other
// file, or the guide's path written any other way, is refused like any non-web address.
TEST_F(OpenWebSiteTest, OnlyTheProgramsOwnGuideOpensAsAFile)
{
    const fs::path guide = _home.Path() / "doc" / "index.html";
    Support::WriteFile(guide, "<html></html>");
    Support::WriteFile(_home.Path() / "doc" / "other.html", "<html></html>");
    const std::string address = "file://" + guide.string();
    for (const std::string& opened : {address, address + "#reporting-a-problem"}) {
        DesktopUtils::OpenWebSite(opened, guide);
        OpenedUpTo(opened);
    }
    EXPECT_EQ(_log.CountContaining("ERR"), 0u);

    const std::string dir = (_home.Path() / "doc").string();
    const std::vector<std::string> refused = {
        "file://" + dir + "/other.html",     "file://" + dir + "/../doc/index.html",
        "file://" + dir + "/./index.html",   address + "?page=1",
        "file://localhost" + guide.string(), "file://elsewhere" + guide.string()};
    for (const auto& other : refused)
        DesktopUtils::OpenWebSite(other, guide);
    fs::remove(guide);
    DesktopUtils::OpenWebSite(address, guide);
    EXPECT_EQ(_log.Count("ERR Unable to open website URL"), refused.size() + 1);
    EXPECT_EQ(Messages().size(), refused.size() + 1);
    DesktopUtils::OpenWebSite(Sentinel);
    EXPECT_EQ(OpenedUpTo(Sentinel), address + "\n" + address + "#reporting-a-problem\n" + Sentinel + "\n");
}

TEST_F(OpenWebSiteTest, MissingOpenerIsLoggedAndReported)
{
    fs::create_directories(_home.Path() / "empty");
    UsePath((_home.Path() / "empty").string());

    DesktopUtils::OpenWebSite("https://example.com/");

    EXPECT_EQ(_log.Count("ERR Unable to open website URL"), 1u);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::make_pair(std::string("Oops"), std::string(Oops)));
}

} // namespace
} // namespace Chimora
