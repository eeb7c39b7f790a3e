// Cutting, splitting and deriving one quote reply. Byte-level cases use escaped GBK bytes.
#include "quote/quote_record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using quote::deriveDisplayValues;
using quote::extractQuoteFields;
using quote::kGreen;
using quote::kRed;
using quote::replyTextOf;
using Fields = std::vector<std::string>;

// Each body is a std::string made with the s suffix, so its embedded \0 and the bytes after it
// stay in the string. Each expected text is a plain literal, which already ends at its first \0.
// The cases therefore pin replyTextOf to cutting at the first NUL only; a body that begins with \0
// gives an empty text, the same as an empty body.
TEST(ReplyText, IsTheBodyUpToItsFirstNul) {
    using namespace std::string_literals;
    struct Case {
        std::string body;
        std::string expected;
    } cases[] = {
        {"var a=\"x,1,2,3\";\n"s, "var a=\"x,1,2,3\";\n"},
        {"var a=\"x,1,\0\",2,3\";"s, "var a=\"x,1,"},
        {"\0var a=\"x,1,2,3\";"s, ""},
        {""s, ""},
    };
    // Only the body's length goes into the failure message, because the body itself may hold NULs.
    for (const auto& c : cases)
        EXPECT_EQ(replyTextOf(c.body), c.expected) << "body of " << c.body.size() << " bytes";
}

// The record starts after the first double quote and ends at the first later double quote that is
// directly followed by a semicolon. A quote followed by anything else stays inside a field, as in
// the case giving "b\"" and "\"c". The record is split at every comma; empty pieces are kept
// except one piece after a final comma, so "," gives a single empty field. A reply with no closing
// pair, or whose pair comes right after the opening quote, gives no fields.
TEST(ExtractQuoteFields, CutsTheQuotedRecordAndSplitsItAtCommas) {
    struct Case {
        const char* name;
        const char* reply;
        // An empty expected vector covers both a rejected reply and a record with nothing in it;
        // the extractor's result does not tell them apart.
        Fields expected;
    } cases[] = {
        {"service reply",
         "var hq_str_sh600000=\"Name,10.50,10.20,10.35,10.60\";\n",
         {"Name", "10.50", "10.20", "10.35", "10.60"}},
        {"final comma dropped", "x=\"a,b,c,d,\";", {"a", "b", "c", "d"}},
        {"empty piece inside kept", "x=\"a,,c,d\";", {"a", "", "c", "d"}},
        {"leading empty piece kept", "x=\",b,c,d\";", {"", "b", "c", "d"}},
        {"only a comma", "x=\",\";", {""}},
        {"empty record", "var hq_str_sz=\"\";\n", {}},
        {"no closing quote and semicolon", "x=\"a,b,c,d\"\n", {}},
        {"quote closed without semicolon, later one counts", "x=\"a,b\",\"c,d\";", {"a", "b\"", "\"c", "d"}},
        {"no double quote", "a,b,c,d;", {}},
        {"error page", "<html>403 Forbidden</html>", {}},
        {"empty reply", "", {}},
        {"closing pair right after the quote", "x=\"\";a,b,c,d\";", {}},
        {"second record ignored", "a=\"1,2,3,4\";\nb=\"5,6,7,8\";\n", {"1", "2", "3", "4"}},
        // A byte of 0x80 or above takes the next one with it, whatever that byte is.
        {"lead byte hides a double quote", "x\x81\"=\"a,b,c,d\";", {"a", "b", "c", "d"}},
        {"lead byte hides the closing quote", "x=\"a,b\x81\";c,d\";", {"a", "b\x81\";c", "d"}},
        {"0x80 hides a double quote", "x\x80\"=\"a,b,c,d\";", {"a", "b", "c", "d"}},
        {"0x80 hides the closing quote", "x=\"a,b\x80\";c,d\";", {"a", "b\x80\";c", "d"}},
        {"lead byte hides a comma", "x=\"\xC6\xD6,b\x81,c,d\";", {"\xC6\xD6", "b\x81,c", "d"}},
        {"lead byte at the very end", "x=\"a,b,c,\x81", {}},
        {"GBK name",
         "var hq_str_sh600000=\"\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0,7.80,7.79,7.81\";",
         {"\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", "7.80", "7.79", "7.81"}},
    };
    // On failure the message names the case.
    for (const auto& c : cases) EXPECT_EQ(extractQuoteFields(c.reply), c.expected) << c.name;

    // The reply's view ends right after a double quote: the ";" that follows it in memory is not
    // the reply's, so the record never ends.
    const std::string closed = "x=\"a,b,c,d\";";
    // The string still holds the ";" in memory, but the view passed in ends one byte earlier. Four
    // fields here would mean the extractor read past the end of its view.
    EXPECT_EQ(extractQuoteFields(std::string_view(closed).substr(0, closed.size() - 1)), Fields{});
}

TEST(DeriveDisplayValues, ComputesTextsAndColoursFromReferenceAndPrice) {
    struct Case {
        const char* reference;
        const char* price;
        const char* changeText;
        const char* percentText;
        // These three colours are separate because an exact zero change, or a change within the
        // tolerance, gives the labels different colours.
        quote::Colour priceColour, changeColour, percentColour;
    } cases[] = {
        {"10.20", "10.35", "0.15", "1.47%", kRed, kRed, kRed},
        {"10.00", "10.00", "0.00", "0.00%", kRed, kGreen, kGreen},
        {"10.00", "9.99", "-0.01", "-0.10%", kGreen, kGreen, kGreen},
        {"15.000", "15.420", "0.42", "2.80%", kRed, kRed, kRed},
        // The change is within the tolerance, but the percent, a hundred times larger, is not.
        {"10.00", "10.00000005", "0.00", "0.00%", kRed, kGreen, kRed},
        {"3261.7360", "3287.1230", "25.39", "0.78%", kRed, kRed, kRed},
        // 1.875 and 4.375 in decimals, a hair below in doubles: only the nudge, applied to the
        // percent divided first and then multiplied by 100, carries 4.37499999999999 over the half.
        {"1.60", "1.63", "0.03", "1.87%", kRed, kRed, kRed},
        {"1.60", "1.67", "0.07", "4.38%", kRed, kRed, kRed},
        {"0", "10.35", "10.35", "--%", kRed, kRed, kRed},
        {"n/a", "10.35", "10.35", "--%", kRed, kRed, kRed},
        {"\xA3\xB1\xA3\xB0", "9.00", "-1.00", "-10.00%", kGreen, kGreen, kGreen},  // full-width １０
    };
    for (const auto& c : cases) {
        const auto values = deriveDisplayValues({"Name", "9.00", c.reference, c.price, "10.60"});
        ASSERT_TRUE(values.has_value()) << c.reference << " -> " << c.price;
        // The price text is compared with the text that was passed in, so "15.420" keeps its three
        // decimals. The change text is rounded to two places: 15.420 - 15.000 gives "0.42".
        EXPECT_EQ(values->priceText, c.price) << "price text is kept as received";
        EXPECT_EQ(values->changeText, c.changeText) << c.reference << " -> " << c.price;
        EXPECT_EQ(values->percentText, c.percentText) << c.reference << " -> " << c.price;
        EXPECT_EQ(values->priceColour, c.priceColour) << c.reference << " -> " << c.price;
        EXPECT_EQ(values->changeColour, c.changeColour) << c.reference << " -> " << c.price;
        EXPECT_EQ(values->percentColour, c.percentColour) << c.reference << " -> " << c.price;
    }
}

// A price that is empty, zero, negative or only 0.00000005 gives nothing, the same as fewer than
// four fields. The fourth of these cases has exactly four fields and no fifth, so four fields are
// enough.
TEST(DeriveDisplayValues, GivesNothingWithoutFourFieldsOrATradedPrice) {
    const Fields cases[] = {
        {},
        {"Name"},
        {"Name", "10.50", "10.20"},
        {"Name", "0.000", "10.20", "0.000", "0.000"},  // before the opening auction
        {"Name", "10.50", "10.20", ""},
        {"Name", "10.50", "10.20", "-1.00"},
        {"Name", "10.50", "10.20", "0.00000005"},
    };
    for (const auto& fields : cases) {
        EXPECT_FALSE(deriveDisplayValues(fields).has_value()) << fields.size() << " fields";
    }
}

TEST(QuoteReply, FromBodyToDisplayValues) {
    // The explicit length of 60 keeps the NUL and "garbage" in the body. The 52 bytes before the
    // NUL are the reply that replyTextOf hands on.
    const std::string body("var hq_str_sh600000=\"Name,10.50,10.20,10.35,10.60\";\n\0garbage", 60);
    const auto values = deriveDisplayValues(extractQuoteFields(replyTextOf(body)));
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->priceText, "10.35");
    EXPECT_DOUBLE_EQ(values->price, 10.35);
    EXPECT_EQ(values->changeText, "0.15");
    EXPECT_EQ(values->percentText, "1.47%");

    // The length of 47 keeps everything after the NUL. The NUL cuts the reply to `…="Name,10.50,`,
    // which has no closing quote and semicolon, so no fields are found and nothing is derived.
    // Without that cut, the later `";` would close a record.
    const std::string cutShort("var hq_str_sh600000=\"Name,10.50,\0\"10.20,10.35\";", 47);
    EXPECT_FALSE(deriveDisplayValues(extractQuoteFields(replyTextOf(cutShort))).has_value());
}

}  // namespace
