/*
 * Builds the panel's finished strings by table lookup. Column turns the system-language name into
 * a column number, and the title, pronoun and language-name rows are all indexed with that number,
 * so their entries must stay in one shared order. CardLine collects the flagged languages through
 * LanguageName and then picks a sentence form. Nothing is kept between calls.
 */
#include "ui/SupporterTexts.h"

#include "engine/Localization.h"

namespace Tolvane {

namespace {

// The system languages that have their own words, in the columns' order; the last
// column, "any other", is English.
constexpr std::array<std::string_view, 9> kColumns = {"French",   "German", "Indonesian",        "Japanese",
                                                      "Korean",   "Spanish", "Thai", "ChineseSimplified",
                                                      "ChineseTraditional"};

// The match is exact and case-sensitive. A name not in kColumns gives 9, which is the English
// entry of a Row, so callers can index with the result unchecked.
std::size_t Column(std::string_view language) {
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (kColumns[i] == language) return i;
    return kColumns.size();
}

using Row = std::array<const char*, kColumns.size() + 1>;

constexpr Row kTitle1 = {"LES EMPLOYES DE TOLVANE", "TOLVANE-MENSCHEN", "KOMUNITAS TOLVANE", "TOLVANEの人々",
                         "도움주신 분들",           "PERSONAS TOLVANE", "TOLVANE PEOPLE",    "TOLVANE 人物",
                         "TOLVANE 人",              "TOLVANE PEOPLE"};
constexpr Row kTitle2Tail = {" nos supporters", " unsere Unterstützer", " pendukung kami",
                             " 当社のサポーターの皆様", "", " nuestros partidarios",
                             " ผู้สนับสนุนเราทุกท่าน", " 我们的支持者", " 我們的支持者",
                             " our supporters"};

// Korean has its own form (the name first); its entries here are not used.
constexpr Row kHe = {"Il nous soutient \n",       "Er unterstützt uns \n", "Dia mendukung kami \n",
                     "彼は私たちを支援してくれる \n", "",                      "Él nos apoya \n",
                     "เขาสนับสนุนเรา \n",           "他支持我们 \n",           "他支持我們 \n",
                     "He supports us \n"};
constexpr Row kShe = {"Elle nous soutient \n",              "Sie unterstützt uns \n", "Ia mendukung kami \n",
                      "彼女は私たちをサポートしています \n", "",                       "Ella nos apoya \n",
                      "เธอสนับสนุนเรา \n",                   "她支持我们 \n",            "她支持我們 \n",
                      "She supports us \n"};

// The outer index is the language code and the inner one the column: kNames[3][1] is "Chinesisch".
// The outer order must match LanguageFlags, because CardLine uses one code for both.
constexpr std::array<Row, kLanguageCount> kNames = {{
    {"anglais", "Englisch", "Inggris", "英語", "영어", "Inglés", "อังกฤษ", "英语", "英文", "English"},
    {"filipino", "Filipino", "Filipina", "フィリピン語", "따갈로그어", "Filipino", "ฟิลิปปินส์", "菲律宾语", "菲律賓文",
     "Filipino"},
    {"espagnol", "Spanisch", "Spanyol", "スペイン語", "스페인어", "Español", "สเปน", "西班牙语", "西班牙文", "Spanish"},
    {"chinois", "Chinesisch", "Tiongkok", "中国語", "중국어", "Chino", "จีน", "中文", "中文", "Chinese"},
    {"malais", "Malaiisch", "Malaysia", "マレー語", "말레어", "Malayo", "มาเลเซีย", "马来语", "馬來西亞文", "Malay"},
    {"thaï", "Thai", "Thailand", "タイ語", "태국어", "Tailandés", "ไทย", "泰语", "泰文", "Thai"},
    {"français", "Französisch", "Prancis", "フランス語", "불어", "Francés", "ฝรั่งเศส", "法语", "法文", "French"},
    {"japonais", "Japanisch", "Jepang", "日本語", "일어", "Japonés", "ญี่ปุ่น", "日语", "日文", "Japanese"},
    {"allemand", "Deutsch", "Jerman", "ドイツ語", "독어", "Alemán", "เยอรมัน", "德语", "德文", "German"},
    {"Russe", "Russisch", "Rusia", "ロシア", "러시아어", "Ruso", "รัสเซียัน", "俄语", "俄語", "Russian"},
}};

// The position of "Korean" in kColumns. It must move with that entry, or CardLine would give the
// Korean sentence to another language.
constexpr std::size_t kKorean = 4;

std::string Highlight(const std::string& names) { return "<color='ORANGE'>" + names + "</color>"; }

}  // namespace

PanelTitles TitlesFor(std::string_view systemLanguage) {
    const std::size_t c = Column(systemLanguage);
    return {kTitle1[c], std::string("TOLVANE <color=RED>♥</color>") + kTitle2Tail[c]};
}

std::string LanguageName(std::string_view systemLanguage, int code) {
    // Checked before the cast, since a negative code would turn into a huge index.
    if (code < 0 || code >= kLanguageCount) return {};
    return kNames[static_cast<std::size_t>(code)][Column(systemLanguage)];
}

std::string CardLine(std::string_view systemLanguage, const std::string& name, bool isFemale,
                     const LanguageFlags& flags) {
    std::string names;
    for (int code = 0; code < kLanguageCount; ++code) {
        if (!flags[static_cast<std::size_t>(code)]) continue;
        // Added only when a name is already there, so skipped flags leave no stray comma: codes 0
        // and 2 in German give "Englisch,Spanisch".
        if (!names.empty()) names += ",";
        names += LanguageName(systemLanguage, code);
    }
    const std::size_t c = Column(systemLanguage);
    // The Korean sentence takes both the name and the languages; the form below it leaves `name`
    // out. With no flag set, either one still returns a sentence, with nothing between its colour
    // tags.
    if (c == kKorean) return engine::FormatTerm("{0}는\n<color='ORANGE'>{1}</color>를 지원합니다.", {name, names});
    return (isFemale ? kShe : kHe)[c] + Highlight(names);
}

}  // namespace Tolvane
