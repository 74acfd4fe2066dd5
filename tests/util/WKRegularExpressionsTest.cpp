/*
 * Runs every WKRegularExpressions validator over one table of texts and checks each against its
 * expected answer. Each row names a validator by function pointer, so one loop covers all formats.
 * The rows pin each format's edges: lengths one under and one over, characters just outside the
 * allowed ranges, trailing line breaks and missing text.
 */
#include "util/WKRegularExpressions.h"

#include <gtest/gtest.h>

namespace {

using Validator = bool (*)(const WKRegularExpressions::Text&);

// One row of the table: a label for failure messages, the validator to call, its input and the
// answer it must give.
struct Case {
    const char* name;
    // Each validator takes the same Text type and gives a bool, so all of them fit one pointer
    // type.
    Validator validator;
    // An optional text; std::nullopt stands for a missing value, which every validator tested with
    // it must reject.
    WKRegularExpressions::Text text;
    // True when the validator must accept the text.
    bool expected;
};

using W = WKRegularExpressions;

// Texts at the edges of each format: lengths one under and over, characters just outside the
// allowed ranges, and trailing line breaks (a pattern's "$" must not let one through).
const Case kCases[] = {
    {"email plain", W::validateEmail, "courier.one@example.com", true},
    {"email all allowed signs", W::validateEmail, "A_b.c%d+e-f@mail-1.x.cn", true},
    {"email four-letter ending", W::validateEmail, "a@b.info", true},
    {"email five-letter ending", W::validateEmail, "a@b.abcde", false},
    {"email one-letter ending", W::validateEmail, "a@b.c", false},
    {"email no local part", W::validateEmail, "@b.com", false},
    {"email blank inside", W::validateEmail, "a b@c.com", false},
    {"email trailing line break", W::validateEmail, "a@b.com\n", false},
    {"email missing", W::validateEmail, std::nullopt, false},

    {"mobile 138", W::validateMobile, "13812345678", true},
    {"mobile 159", W::validateMobile, "15912345678", true},
    {"mobile 170", W::validateMobile, "17012345678", true},
    {"mobile 154", W::validateMobile, "15412345678", false},
    {"mobile 15 comma", W::validateMobile, "15,12345678", false},
    {"mobile 18 comma", W::validateMobile, "18,12345678", true},
    {"mobile 16", W::validateMobile, "16012345678", false},
    {"mobile ten digits", W::validateMobile, "1381234567", false},
    {"mobile twelve digits", W::validateMobile, "138123456789", false},
    {"mobile letter", W::validateMobile, "1381234567a", false},
    {"mobile trailing line break", W::validateMobile, "13812345678\n", false},
    // "\d" is any Unicode decimal digit in this dialect, as on the phone.
    {"mobile arabic-indic digits", W::validateMobile, "138١٢٣٤٥٦٧٨", true},

    {"car plate digits", W::validateCarNo, "川A12345", true},
    {"car plate chinese last", W::validateCarNo, "川AB12_学", true},
    {"car plate first of range", W::validateCarNo, "一a12345", true},
    {"car plate last of range", W::validateCarNo, "龥Z1234龥", true},
    {"car plate past the range", W::validateCarNo, "龦A12345", false},
    {"car plate latin first", W::validateCarNo, "AA12345", false},
    {"car plate digit second", W::validateCarNo, "川112345", false},
    {"car plate short", W::validateCarNo, "川A1234", false},
    {"car plate long", W::validateCarNo, "川A123456", false},
    {"car plate dash", W::validateCarNo, "川A1234-", false},

    {"car type", W::validateCarType, "厢式货车", true},
    {"car type top of block", W::validateCarType, "鿿", true},
    {"car type extension A", W::validateCarType, "㐀", false},
    {"car type digit", W::validateCarType, "货车1", false},
    {"car type empty", W::validateCarType, "", false},

    {"user name six", W::validateUserName, "abc123", true},
    {"user name twenty", W::validateUserName, "abcdefghij0123456789", true},
    {"user name five", W::validateUserName, "abc12", false},
    {"user name twenty-one", W::validateUserName, "abcdefghij0123456789x", false},
    {"user name underscore", W::validateUserName, "abc_123", false},
    {"user name fullwidth", W::validateUserName, "ＡＢＣ123", false},
    {"password six", W::validatePassword, "Pass12", true},
    {"password twenty-one", W::validatePassword, "Pass1234567890123456x", false},
    {"password sign", W::validatePassword, "Pass12!", false},

    {"nickname four", W::validateNickname, "张三李四", true},
    {"nickname eight", W::validateNickname, "一二三四五六七八", true},
    {"nickname three", W::validateNickname, "张三李", false},
    {"nickname nine", W::validateNickname, "一二三四五六七八九", false},
    {"nickname top of range", W::validateNickname, "龥龥龥龥", true},
    {"nickname past the range", W::validateNickname, "龦龦龦龦", false},
    {"nickname latin", W::validateNickname, "张三李a", false},

    {"id card 17 digits and X", W::validateIdentityCard, "51010419900101123X", true},
    {"id card 17 digits and x", W::validateIdentityCard, "51010419900101123x", true},
    {"id card 18 digits", W::validateIdentityCard, "510104199001011234", true},
    {"id card 15 digits", W::validateIdentityCard, "510104900101123", true},
    {"id card 16 digits", W::validateIdentityCard, "5101049001011234", false},
    {"id card X inside", W::validateIdentityCard, "5101041990010112X4", false},
    {"id card Y last", W::validateIdentityCard, "51010490010112Y", false},
    {"id card empty", W::validateIdentityCard, "", false},
    {"id card missing", W::validateIdentityCard, std::nullopt, false},

    {"sex male", W::validateSex, "male", true},
    {"sex female", W::validateSex, "female", true},
    {"sex capital", W::validateSex, "Male", false},
    {"sex blank after", W::validateSex, "male ", false},
    {"sex missing", W::validateSex, std::nullopt, false},
};

// Uses EXPECT rather than ASSERT, so one failing row does not stop the rows after it, and every
// mismatch is reported in one run.
TEST(WKRegularExpressionsTest, TableOfTexts) {
    for (const Case& c : kCases) {
        // A missing text is printed as "(none)", so the message always names the row and what it
        // held.
        EXPECT_EQ(c.validator(c.text), c.expected) << c.name << ": " << c.text.value_or("(none)");
    }
}

}  // namespace
