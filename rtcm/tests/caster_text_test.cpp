#include <gtest/gtest.h>

#include "rtcm/caster_text.h"
#include "rtcm/ntrip_request.h"

namespace {

TEST(CasterText, ReadsEveryFormAndRefusesWhatNamesNoCaster)
{
    const struct {
        const char* text;
        CasterAddress address;
        const char* withoutPassword;
    } good[] = {
        {"ntrip://caster.example.org/RTCM3", {"caster.example.org", 2101, "RTCM3", "", "", false}, "ntrip://caster.example.org/RTCM3"},
        {" NTRIP://me:se:cret@host:2102/MP ", {"host", 2102, "MP", "me", "se:cret", true}, "ntrip://me@host:2102/MP"},
        {"ntrip://me@host/MP", {"host", 2101, "MP", "me", "", true}, "ntrip://me@host/MP"},
        {"ntrip://a%40b:p%2F%40w@[2001:db8::1]:443/X", {"2001:db8::1", 443, "X", "a@b", "p/@w", true}, "ntrip://a%40b@[2001:db8::1]:443/X"},
        {"ntrip://[::1]/MP", {"::1", 2101, "MP", "", "", false}, "ntrip://[::1]/MP"},
        {"ntrip://host:2101", {"host", 2101, "", "", "", false}, "ntrip://host/"},
        {"ntrip://u:p@w@host/MP", {"host", 2101, "MP", "u", "p@w", true}, "ntrip://u@host/MP"},
    };
    for (const auto& c : good) {
        const CasterParse p = ParseCasterText(c.text);
        ASSERT_TRUE(p.Ok()) << c.text << ": " << p.error;
        EXPECT_EQ(p.address, c.address) << c.text;
        EXPECT_EQ(CasterTextWithoutPassword(p.address), c.withoutPassword);
        EXPECT_EQ(CasterTextWithoutPassword(p.address).find("se:cret"), std::string::npos);
    }
    for (const char* bad : {"tcp://host:2101/MP", "ntrip://", "ntrip:///MP", "ntrip://host:0/MP", "ntrip://host:65536/MP",
                            "ntrip://host:/MP", "ntrip://host:21x/MP", "ntrip://2001:db8::1/MP", "ntrip://[2001:db8::1/MP",
                            "ntrip://[::1]x/MP", "ntrip://host/M P", "ntrip://host/a/b", "ntrip://:pw@host/MP",
                            "ntrip://u%4:p@host/MP", "ntrip://ho st/MP"}) {
        const CasterParse p = ParseCasterText(bad);
        EXPECT_FALSE(p.Ok()) << bad;
        EXPECT_FALSE(p.error.empty());
    }
}

TEST(CasterText, CredentialsFromTheEnvironmentOnlyWhereTheTextHasNone)
{
    CasterAddress plain = ParseCasterText("ntrip://host/MP").address;
    EXPECT_TRUE(ApplyCredentials(plain, "user:pa:ss"));
    EXPECT_EQ(plain.user, "user");
    EXPECT_EQ(plain.password, "pa:ss");
    CasterAddress own = ParseCasterText("ntrip://me:mine@host/MP").address;
    EXPECT_TRUE(ApplyCredentials(own, "user:pass"));
    EXPECT_EQ(own.password, "mine");
    CasterAddress none = ParseCasterText("ntrip://host/MP").address;
    EXPECT_FALSE(ApplyCredentials(none, "nocolon"));
    EXPECT_TRUE(ApplyCredentials(none, nullptr));
    EXPECT_FALSE(none.hasCredentials);
}

TEST(NtripRequest, Version2AndVersion1WithBasicCredentials)
{
    const CasterAddress a = ParseCasterText("ntrip://Aladdin:open%20sesame@[::1]:2102/MP").address;
    EXPECT_EQ(NtripRequest(a, NtripVersion::V2, "Stelmap/1"),
              "GET /MP HTTP/1.1\r\nHost: [::1]:2102\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: NTRIP Stelmap/1\r\n"
              "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\nConnection: close\r\n\r\n");
    const CasterAddress b = ParseCasterText("ntrip://host/").address;
    EXPECT_EQ(NtripRequest(b, NtripVersion::V1, "Stelmap/1"), "GET / HTTP/1.0\r\nHost: host:2101\r\nUser-Agent: NTRIP Stelmap/1\r\n\r\n");
    for (const auto& [in, out] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}})
        EXPECT_EQ(Base64(in), out);
}

TEST(NtripRequest, GgaForAFixedPosition)
{
    EXPECT_EQ(MakeGga(48.1173, 11.516666666666667, 545.4, 12 * 3600 + 35 * 60 + 19.0),
              "$GPGGA,123519.00,4807.03800000,N,01131.00000000,E,1,12,1.0,545.400,M,0.0,M,,*51\r\n");
    EXPECT_EQ(MakeGga(-33.5, -70.25, -10, 86399.999).substr(0, 62), "$GPGGA,000000.00,3330.00000000,S,07015.00000000,W,1,12,1.0,-10");
}

}  // namespace
