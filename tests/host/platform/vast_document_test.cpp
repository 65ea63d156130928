// The VAST reader, its macros and its media choice, on documents written here.
#include <gtest/gtest.h>

#include "host/platform/vast_document.h"
#include "host/platform/vast_loader.h"

namespace {

using host::vast::Parse;

const char* kInline = R"(<?xml version="1.0" encoding="UTF-8"?>
<VAST version="4.2">
  <Ad id="ad-7">
    <InLine>
      <AdSystem version="1">House</AdSystem>
      <AdTitle>Jade mask</AdTitle>
      <Impression id="i"><![CDATA[https://t.example/imp?cb=[CACHEBUSTING]]]></Impression>
      <Impression>  https://t.example/imp2  </Impression>
      <Error>https://t.example/err?c=[ERRORCODE]</Error>
      <Creatives>
        <Creative id="cr-1">
          <Linear skipoffset="25%">
            <Duration>00:00:15.500</Duration>
            <TrackingEvents>
              <Tracking event="start">https://t.example/start</Tracking>
              <Tracking event="complete">https://t.example/done</Tracking>
            </TrackingEvents>
            <VideoClicks><ClickThrough>https://shop.example/</ClickThrough>
              <ClickTracking>https://t.example/click</ClickTracking></VideoClicks>
            <MediaFiles>
              <MediaFile delivery="streaming" type="application/x-mpegURL" width="1280" height="720">https://cdn.example/a.m3u8</MediaFile>
              <MediaFile delivery="progressive" type="video/mp4" width="640" height="360" bitrate="800">https://cdn.example/a.mp4</MediaFile>
            </MediaFiles>
          </Linear>
        </Creative>
        <Creative><Linear><Duration>00:00:01</Duration></Linear></Creative>
        <Creative><CompanionAds><Companion width="320" height="50">
          <StaticResource creativeType="image/png">https://cdn.example/b.png</StaticResource>
          <CompanionClickThrough>https://shop.example/b</CompanionClickThrough>
        </Companion></CompanionAds></Creative>
      </Creatives>
      <Extensions><Extension><Anything deep="yes"><Impression>not this one</Impression></Anything></Extension></Extensions>
    </InLine>
  </Ad>
</VAST>)";

TEST(VastDocument, ReadsAnInlineAd) {
    auto r = Parse(kInline);
    ASSERT_TRUE(r.document) << r.error;
    ASSERT_EQ(r.document->ads.size(), 1u);
    const auto& ad = r.document->ads[0];
    EXPECT_EQ(r.document->version, "4.2");
    EXPECT_EQ(ad.id, "ad-7");
    EXPECT_FALSE(ad.isWrapper);
    EXPECT_EQ(ad.adSystem, "House");
    EXPECT_EQ(ad.impressions, (std::vector<std::string>{"https://t.example/imp?cb=[CACHEBUSTING]",
                                                        "https://t.example/imp2"}));
    EXPECT_DOUBLE_EQ(ad.durationSeconds, 15.5) << "the first linear creative is the one played";
    EXPECT_EQ(ad.creativeId, "cr-1");
    EXPECT_DOUBLE_EQ(*ad.skipOffsetFraction, 0.25);
    ASSERT_EQ(ad.mediaFiles.size(), 2u);
    EXPECT_EQ(ad.mediaFiles[1].bitrate, 800);
    ASSERT_EQ(ad.tracking.size(), 2u);
    EXPECT_EQ(ad.tracking[1].event, "complete");
    EXPECT_EQ(ad.clickThrough, "https://shop.example/");
    ASSERT_EQ(ad.companions.size(), 1u);
    EXPECT_EQ(ad.companions[0].imageUrl, "https://cdn.example/b.png");
    EXPECT_EQ(ad.companions[0].clickThrough, "https://shop.example/b");
}

TEST(VastDocument, ReadsAWrapperAndANoAdAnswer) {
    auto wrapper = Parse(R"(<VAST version="3.0"><Ad><Wrapper><AdSystem>W</AdSystem>
        <VASTAdTagURI>https://next.example/tag</VASTAdTagURI><Impression>https://w.example/i</Impression>
        </Wrapper></Ad></VAST>)");
    ASSERT_TRUE(wrapper.document) << wrapper.error;
    EXPECT_TRUE(wrapper.document->ads[0].isWrapper);
    EXPECT_EQ(wrapper.document->ads[0].adTagUri, "https://next.example/tag");

    auto none = Parse(R"(<VAST version="4.0"><Error>https://e.example/?c=[ERRORCODE]</Error></VAST>)");
    ASSERT_TRUE(none.document) << none.error;
    EXPECT_TRUE(none.document->ads.empty());
    EXPECT_EQ(none.document->errors.size(), 1u);
}

TEST(VastDocument, RejectsWhatIsNotStrictlyVast) {
    const std::string deep = "<VAST version=\"4.0\">" + std::string(300, ' ') + [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s += "<a>";
        for (int i = 0; i < 100; ++i)
            s += "</a>";
        return s;
    }() + "</VAST>";
    std::string manyAds = "<VAST version=\"4.0\">";
    for (int i = 0; i < 40; ++i)
        manyAds += "<Ad><InLine/></Ad>";
    manyAds += "</VAST>";
    const std::string longText = "<VAST version=\"4.0\"><Ad><InLine><Impression>" + std::string(20000, 'x') +
                                 "</Impression></InLine></Ad></VAST>";
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"not XML", "VAST please"},
        {"unclosed", "<VAST version=\"4.0\"><Ad>"},
        {"other root", "<vast version=\"4.0\"/>"},
        {"no version", "<VAST/>"},
        {"unknown version", "<VAST version=\"9.0\"/>"},
        {"document type", "<!DOCTYPE VAST [<!ENTITY x \"y\">]><VAST version=\"4.0\">&x;</VAST>"},
        {"undeclared entity", "<VAST version=\"4.0\">&x;</VAST>"},
        {"two roots", "<VAST version=\"4.0\"/><VAST version=\"4.0\"/>"},
        {"bad duration",
         "<VAST version=\"4.0\"><Ad><InLine><Creatives><Creative><Linear><Duration>15s</Duration>"
         "</Linear></Creative></Creatives></InLine></Ad></VAST>"},
        {"minutes over 59",
         "<VAST version=\"4.0\"><Ad><InLine><Creatives><Creative><Linear><Duration>00:61:00"
         "</Duration></Linear></Creative></Creatives></InLine></Ad></VAST>"},
        {"bad width",
         "<VAST version=\"4.0\"><Ad><InLine><Creatives><Creative><Linear><Duration>00:00:05</Duration>"
         "<MediaFiles><MediaFile width=\"-3\">https://x/</MediaFile></MediaFiles></Linear></Creative>"
         "</Creatives></InLine></Ad></VAST>"},
        {"bad skip offset",
         "<VAST version=\"4.0\"><Ad><InLine><Creatives><Creative><Linear skipoffset=\"soon\">"
         "</Linear></Creative></Creatives></InLine></Ad></VAST>"},
        {"wrapper without tag",
         "<VAST version=\"4.0\"><Ad><Wrapper><AdSystem>W</AdSystem></Wrapper></Ad></VAST>"},
        {"inline and wrapper",
         "<VAST version=\"4.0\"><Ad><InLine><Impression>https://a/</Impression></InLine>"
         "<Wrapper><VASTAdTagURI>https://b/</VASTAdTagURI></Wrapper></Ad></VAST>"},
        {"too deep", deep},
        {"too many ads", manyAds},
        {"text too long", longText},
        {"too large", "<VAST version=\"4.0\">" + std::string(std::size_t{600} * 1024, ' ') + "</VAST>"},
    };
    for (const Case& c : cases) {
        auto r = Parse(c.xml);
        EXPECT_FALSE(r.document) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(VastDocument, ReadsClockTimes) {
    struct Case {
        const char* text;
        double seconds; // < 0: rejected
    } cases[] = {{"00:00:30", 30},       {"01:02:03", 3723}, {"00:00:05.5", 5.5},
                 {"00:00:05.250", 5.25}, {" 00:00:01 ", 1},  {"00:00:60", -1},
                 {"0:0:5", -1},          {"00:00:05.", -1},  {"00:00:05.1234", -1},
                 {"-1:00:00", -1},       {"", -1},           {"00:00", -1}};
    for (const Case& c : cases) {
        auto v = host::vast::ParseClockTime(c.text);
        if (c.seconds < 0) {
            EXPECT_FALSE(v) << c.text;
        } else {
            ASSERT_TRUE(v) << c.text;
            EXPECT_DOUBLE_EQ(*v, c.seconds) << c.text;
        }
    }
}

TEST(VastMacros, FillsKnownMacrosAndBlanksEverythingThatWouldIdentifyTheDevice) {
    host::vast::MacroValues v;
    v.unixMillis = 1767225600123; // 2026-01-01T00:00:00.123Z
    v.cacheBuster = 42;
    v.errorCode = 303;
    v.playhead = 65.5;
    v.assetUri = "https://cdn.example/a b.mp4";
    EXPECT_EQ(host::vast::ExpandMacros("https://t/?ts=[TIMESTAMP]&cb=[CACHEBUSTING]&e=[ERRORCODE]", v),
              "https://t/?ts=2026-01-01T00%3A00%3A00.123Z&cb=00000042&e=303");
    EXPECT_EQ(host::vast::ExpandMacros("https://t/?p=[ADPLAYHEAD]&a=[ASSETURI]", v),
              "https://t/?p=00%3A01%3A05.500&a=https%3A%2F%2Fcdn.example%2Fa%20b.mp4");
    EXPECT_EQ(host::vast::ExpandMacros("https://t/?id=[IFA]&ip=[DEVICEIP]&ll=[LATLONG]&ua=[DEVICEUA]", v),
              "https://t/?id=-1&ip=-1&ll=-1&ua=-1");
    // Brackets that are no macro stay as they are.
    EXPECT_EQ(host::vast::ExpandMacros("https://t/[a b]/[x]/[", v), "https://t/[a b]/[x]/[");
    host::vast::MacroValues none;
    EXPECT_EQ(host::vast::ExpandMacros("https://t/?e=[ERRORCODE]&p=[CONTENTPLAYHEAD]", none),
              "https://t/?e=-1&p=-1");
}

// A tracker of an answer is sent only over https: a plain, a script or a relative address is
// dropped before any connection is made.
TEST(VastBeacons, SendOnlyHttpsTrackers) {
    host::vast::BeaconSender beacons;
    for (const char* url : {"http://t.example/imp", "javascript:alert(1)", "//t.example/imp", "/imp",
                            "ftp://t.example/imp", "[ASSETURI]", ""})
        beacons.Fire(url, host::vast::MacroValues{});
    EXPECT_TRUE(beacons.history().empty());
    EXPECT_EQ(beacons.inFlight(), 0u);
}

TEST(VastMedia, ChoosesAPlayableProgressiveFile) {
    using host::vast::MediaFile;
    const std::vector<MediaFile> files = {
        {"https://c/a.m3u8", "application/x-mpegURL", "streaming", 1920, 1080, 0},
        {"https://c/small.mp4", "video/mp4", "progressive", 480, 270, 0},
        {"https://c/big.webm", "video/webm", "progressive", 1280, 720, 0},
        {"https://c/huge.mp4", "video/mp4", "progressive", 3840, 2160, 0},
        {"http://c/plain.mp4", "video/mp4", "progressive", 1600, 900, 0},
        {"https://c/stream.mp4", "video/mp4", "streaming", 1600, 900, 0},
        {"https://c/a.flv", "video/x-flv", "progressive", 1280, 720, 0},
    };
    ASSERT_NE(host::vast::ChooseMediaFile(files), nullptr);
    EXPECT_EQ(host::vast::ChooseMediaFile(files)->url, "https://c/big.webm");
    const std::vector<MediaFile> onlyHuge = {
        {"https://c/huge.mp4", "VIDEO/MP4", "progressive", 3840, 2160, 0}};
    EXPECT_EQ(host::vast::ChooseMediaFile(onlyHuge)->url, "https://c/huge.mp4");
    const std::vector<MediaFile> nothing = {files[0], files[4], files[6]};
    EXPECT_EQ(host::vast::ChooseMediaFile(nothing), nullptr);
}

} // namespace
