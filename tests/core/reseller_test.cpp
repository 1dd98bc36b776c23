#include "core/services/url_opener.h"
#include "core/settings/settings_controller.h"
#include "core/settings/settings_service.h"
#include "features/reseller/application/reseller_link_handler.h"
#include "features/reseller/application/reseller_push.h"
#include "features/reseller/application/reseller_space.h"
#include "features/reseller/domain/reseller_config.h"

#include "support/eventually.h"
#include "support/files.h"
#include "support/recording_url_opener.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// "{site}" and "{domain}" stand for the build's host names ("{SITE}" in capitals,
// "{site-encoded}" with its dots percent-encoded).
QString expand(QString text)
{
    return text.replace(u"{site}"_s, ResellerConfig::siteHost())
        .replace(u"{SITE}"_s, ResellerConfig::siteHost().toUpper())
        .replace(u"{site-encoded}"_s, QString(ResellerConfig::siteHost()).replace(u'.', u"%2E"_s))
        .replace(u"{domain}"_s, ResellerConfig::partnerDomain());
}

// A push platform the test drives: available or not, with or without a launch message.
class FakePushPlatform : public PushPlatform {
public:
    bool available = true;
    std::optional<QVariantMap> launch;
    bool launchFails = false;
    int availabilityAsked = 0;

    bool isAvailable() override
    {
        ++availabilityAsked;
        return available;
    }
    std::optional<QVariantMap> launchMessage() override
    {
        if (launchFails)
            throw std::runtime_error("no launch message");
        return launch;
    }
    void tap(const QString &actionUrl) { emit messageOpened({{u"actionUrl"_s, actionUrl}}); }
};

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<SettingsService> service = std::make_shared<SettingsService>(dir.filePath(u"support"_s));
    SettingsController settings{service};
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    ResellerSpace space{&settings, opener};
    std::shared_ptr<FakePushPlatform> platform = std::make_shared<FakePushPlatform>();
    ResellerPush push{platform};
    std::chrono::microseconds now{0};
    int wentHome = 0;
    ResellerLinkHandler handler{&settings, space.pending(), &push, [this] { ++wentHome; }, [this] { return now; }};
};

} // namespace

TEST(ResellerConfig, AddressesLieOnTheSiteInsideThePartnerDomain)
{
    EXPECT_EQ(ResellerConfig::homeUri(), QUrl(expand(u"https://{site}/"_s)));
    EXPECT_EQ(ResellerConfig::aboutUri(), QUrl(expand(u"https://{site}/about"_s)));
    // A bare path of a push link resolves to the site, which linkFromData must then trust.
    EXPECT_TRUE(ResellerConfig::isResellerLink(ResellerConfig::homeUri()));
    EXPECT_TRUE(ResellerConfig::isTrusted(ResellerConfig::homeUri()));
    EXPECT_TRUE(ResellerConfig::isResellerLink(ResellerConfig::aboutUri()));
}

// The link rules are the only gate to the browser and to the reseller mode: every address is
// also handed to the browser button and to the link handler, which must act on site links only.
TEST(ResellerConfig, LinkRulesRejectHostileAddresses)
{
    struct Case { const char16_t *text; bool resellerLink; bool trusted; bool opened = false; };
    const Case cases[] = {
        {u"https://{site}/", true, true, true},
        {u"https://{site}/orders/42?tab=open#top", true, true, true},
        {u"HTTPS://{SITE}/", true, true, true},
        {u"https://{site}:8443/", true, true, true},
        // Encoded dots decode to the site's own host, which is what the browser is given.
        {u"https://{site-encoded}/", true, true, true},
        // User-info does not change the host, but the browser is never handed any.
        {u"https://someone:secret@{site}/", true, true, false},
        {u"https://evil.example\\@{site}/", true, true, false},
        {u"https://{domain}/", false, true},
        {u"https://shop.{domain}/", false, true},
        {u"https://a.b.{domain}/x", false, true},
        // Other schemes.
        {u"http://{site}/", false, false},
        {u"ftp://{site}/", false, false},
        {u"file:///{site}/etc/passwd", false, false},
        {u"javascript:alert('{site}')", false, false},
        {u"data:text/html,https://{site}/", false, false},
        {u"//{site}/", false, false},
        {u"{site}/orders", false, false},
        {u"/orders", false, false},
        {u"", false, false},
        // Look-alike hosts: the domain needs the dot boundary and must end the host.
        {u"https://evil{domain}/", false, false},
        {u"https://evil-{site}/", false, true},
        {u"https://{domain}.evil.example/", false, false},
        {u"https://{site}.evil.example/", false, false},
        {u"https://{site}./", false, false},
        {u"https://evil.example/{site}", false, false},
        {u"https://evil.example/?next=https://{site}/", false, false},
        {u"https://evil.example#{site}", false, false},
        {u"https://{site}@evil.example/", false, false},
        {u"https://{site}:443@evil.example/", false, false},
        // Encoded dots and slashes inside the host.
        {u"https://{site}%2Eevil.example/", false, false},
        {u"https://evil.example%2F{site}/", false, false},
        {u"https://evil.example%2F.{domain}/", false, false},
        {u"https:{site}/", false, false},
        {u"https:///{site}/", false, false},
        {u"https://[{site}]/", false, false},
    };
    Fixture f;
    for (const auto &c : cases) {
        const QString text = expand(QString::fromUtf16(c.text));
        const QUrl url(text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ResellerConfig::isResellerLink(url), c.resellerLink);
        EXPECT_EQ(ResellerConfig::isTrusted(url), c.trusted);

        f.opener->opened.clear();
        f.space.openInBrowser(url);
        EXPECT_EQ(f.opener->opened, c.opened ? QList<QUrl>{url} : QList<QUrl>{});

        f.space.pending()->take();
        f.now += 10s;
        const int before = f.wentHome;
        f.handler.handle(url);
        EXPECT_EQ(f.space.pending()->isSet(), c.resellerLink);
        EXPECT_EQ(f.wentHome - before, c.resellerLink ? 1 : 0);
    }
}

TEST(ResellerPush, LinkFromDataResolvesOnTheSiteAndKeepsOnlyTrustedLinks)
{
    const QString longTail(2048 - expand(u"https://{site}/"_s).size(), u'a');
    struct Case { std::optional<QVariantMap> data; std::optional<QString> expected; };
    const auto payload = [](const QVariant &value) { return std::optional(QVariantMap{{u"actionUrl"_s, value}}); };
    const auto text = [&](const char16_t *t) { return payload(expand(QString::fromUtf16(t))); };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QVariantMap{}, std::nullopt},
        {QVariantMap{{u"url"_s, expand(u"https://{site}/"_s)}}, std::nullopt},
        {payload(42), std::nullopt},
        {payload(QStringList{expand(u"https://{site}/"_s)}), std::nullopt},
        {text(u""), std::nullopt},
        {text(u"  \t\n "), std::nullopt},
        {text(u"https://[::1/"), std::nullopt},
        {text(u"https://{site}/orders/7"), u"https://{site}/orders/7"_s},
        {text(u"  https://{site}/orders/7\n"), u"https://{site}/orders/7"_s},
        {text(u"/orders/7?tab=1"), u"https://{site}/orders/7?tab=1"_s},
        {text(u"orders"), u"https://{site}/orders"_s},
        // Relative paths never climb above the site's root.
        {text(u"/../../../etc/passwd"), u"https://{site}/etc/passwd"_s},
        {text(u"../../x"), u"https://{site}/x"_s},
        {text(u"https://shop.{domain}/deal"), u"https://shop.{domain}/deal"_s},
        {text(u"//shop.{domain}/deal"), u"https://shop.{domain}/deal"_s},
        {text(u"//evil.example/{site}"), std::nullopt},
        {text(u"///evil.example/"), std::nullopt},
        {text(u"http://{site}/"), std::nullopt},
        {text(u"https://evil{domain}/"), std::nullopt},
        {text(u"https://{domain}.evil.example/"), std::nullopt},
        {text(u"https://{site}@evil.example/"), std::nullopt},
        {text(u"javascript:alert(1)"), std::nullopt},
        {payload(expand(u"https://{site}/"_s) + longTail), expand(u"https://{site}/"_s) + longTail},
        {payload(expand(u"https://{site}/"_s) + longTail + u'a'), std::nullopt},
        // The length limit holds before trimming.
        {payload(expand(u"https://{site}/"_s) + longTail.chopped(1) + u' ' + u' '), std::nullopt},
    };
    for (const auto &c : cases) {
        const auto link = ResellerPush::linkFromData(c.data);
        const QString shown = c.data ? c.data->value(u"actionUrl"_s).toString().left(80) : u"(none)"_s;
        SCOPED_TRACE(shown.toStdString());
        ASSERT_EQ(link.has_value(), c.expected.has_value());
        if (link) {
            EXPECT_EQ(link->toString(), expand(*c.expected));
        }
    }
}

TEST(ResellerPush, ListensOnceWhenThePlatformHasPush)
{
    const QString site = expand(u"https://{site}/orders/1"_s);
    auto platform = std::make_shared<FakePushPlatform>();
    platform->launch = QVariantMap{{u"actionUrl"_s, u"/launch"_s}};
    ResellerPush push(platform);
    QStringList got;
    const auto collect = [&](const QUrl &url) { got.append(url.toString()); };

    push.listenForTaps(collect);
    push.listenForTaps(collect);
    EXPECT_TRUE(push.isListening());
    EXPECT_EQ(platform->availabilityAsked, 1);
    platform->tap(site);
    platform->tap(u"https://evil.example/"_s);
    EXPECT_EQ(got, QStringList({expand(u"https://{site}/launch"_s), site}));

    push.dispose();
    EXPECT_FALSE(push.isListening());
    platform->tap(site);
    EXPECT_EQ(got.size(), 2);
}

TEST(ResellerPush, NoPushOrBrokenLaunchMessage)
{
    const QString site = expand(u"https://{site}/x"_s);
    {
        // The desktop target: never listening, nothing delivered.
        ResellerPush push(std::make_shared<DesktopPushPlatform>());
        int calls = 0;
        push.listenForTaps([&](const QUrl &) { ++calls; });
        EXPECT_FALSE(push.isListening());
        EXPECT_EQ(calls, 0);
    }
    {
        auto platform = std::make_shared<FakePushPlatform>();
        platform->available = false;
        ResellerPush push(platform);
        int calls = 0;
        push.listenForTaps([&](const QUrl &) { ++calls; });
        platform->tap(site);
        EXPECT_FALSE(push.isListening());
        EXPECT_EQ(calls, 0);
    }
    {
        // A failing launch message leaves the tap stream working.
        auto platform = std::make_shared<FakePushPlatform>();
        platform->launchFails = true;
        ResellerPush push(platform);
        int calls = 0;
        push.listenForTaps([&](const QUrl &) { ++calls; });
        EXPECT_TRUE(push.isListening());
        platform->tap(site);
        EXPECT_EQ(calls, 1);
    }
}

TEST(ResellerLinkHandler, SwitchesToTheResellerHomeAndFiltersRepeatsForTwoSeconds)
{
    Fixture f;
    const QUrl orders(expand(u"https://{site}/orders"_s));
    const QUrl other(expand(u"https://{site}/other"_s));

    // Another sub-domain is trusted but not the reseller site.
    f.handler.handle(QUrl(expand(u"https://shop.{domain}/"_s)));
    EXPECT_FALSE(f.space.pending()->isSet());
    EXPECT_EQ(f.settings.appModeName(), u"clipboard"_s);
    EXPECT_EQ(f.wentHome, 0);

    struct Step { std::chrono::microseconds at; QUrl url; bool handled; };
    const Step steps[] = {
        {1s, orders, true},
        {1s + 1999999us, orders, false},
        {1s + 1999999us, other, true},
        {3s + 1999998us, other, false},
        {3s + 1999999us, other, true},
        {3s + 1999999us, orders, true},
        {5s + 1999999us, orders, true},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::to_string(s.at.count()) + " " + s.url.toString().toStdString());
        f.now = s.at;
        f.space.pending()->take();
        const int before = f.wentHome;
        f.handler.handle(s.url);
        EXPECT_EQ(f.wentHome - before, s.handled ? 1 : 0);
        EXPECT_EQ(f.space.pending()->url(), s.handled ? s.url : QUrl());
        EXPECT_EQ(f.settings.appModeName(), u"reseller"_s);
    }
}

TEST(ResellerLinkHandler, ListensToPushWhenTheStoredFlagTurnsOn)
{
    Fixture f;
    const QString link = expand(u"https://{site}/launch"_s);
    f.platform->launch = QVariantMap{{u"actionUrl"_s, link}};
    EXPECT_FALSE(f.push.isListening());

    ASSERT_TRUE(writeTestFile(f.service->filePath(), R"({"reseller":true})"));
    f.settings.ensureLoaded();
    ASSERT_TRUE(eventually([&] { return f.push.isListening(); }));
    // The launch message and the same tap within two seconds count once.
    f.platform->tap(link);
    EXPECT_EQ(f.wentHome, 1);
    EXPECT_EQ(f.space.pending()->take(), QUrl(link));
    EXPECT_EQ(f.settings.appModeName(), u"reseller"_s);

    // Sign-out leaves the subscription: a later tap switches to the reseller mode again.
    f.space.signOut();
    EXPECT_FALSE(f.settings.reseller());
    EXPECT_EQ(f.settings.appModeName(), u"clipboard"_s);
    f.now += 5s;
    f.platform->tap(link);
    EXPECT_EQ(f.wentHome, 2);
}

TEST(ResellerSpace, OpensOnlyTheSiteInTheBrowser)
{
    Fixture f;
    f.space.openInBrowser(f.space.homeUri());
    f.space.openInBrowser(f.space.aboutUri());
    f.space.openInBrowser(QUrl(expand(u"https://shop.{domain}/"_s)));
    EXPECT_EQ(f.opener->opened, QList<QUrl>({ResellerConfig::homeUri(), ResellerConfig::aboutUri()}));
}
