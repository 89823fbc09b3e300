/*
 * Builds one fixed table of fonts on first use and answers both the list of choices and the check
 * of a family name from it, so a font added to the table is offered and accepted alike.
 */
#include "workspace/font_options.h"

#include <algorithm>

namespace notara {

namespace {

AppFontOption option(const char* family, const char* koreanLabel, const char* englishLabel) {
    // The Korean labels are not ASCII, so the literals are decoded explicitly as UTF-8.
    return AppFontOption{QString::fromUtf8(family), QString::fromUtf8(koreanLabel),
                         QString::fromUtf8(englishLabel),
                         QStringList{QStringLiteral("ko"), QStringLiteral("en")}};
}

} // namespace

const std::vector<AppFontOption>& appFontOptions() {
    // Built once, on the first call, and never changed after, so callers may keep the returned
    // reference.
    static const std::vector<AppFontOption> options{
        option("Paperlogy", "페이퍼로지", "Paperlogy"),
        option("Pretendard", "프리텐다드", "Pretendard"),
        option("Freesentation", "프리젠테이션", "Freesentation"),
        option("Nanum Pen Script", "나눔손글씨 펜", "Nanum Pen Script"),
        option("YeogiOttae Jalnan", "여기어때 잘난체", "YeogiOttae Jalnan"),
        option("Ownglyph Yuntaeng", "온글잎 윤탱체", "Ownglyph Yuntaeng"),
        option("Ownglyph Ryuttung", "온글잎 류뚱체", "Ownglyph Ryuttung"),
        option("Ownglyph Konkon", "온글잎 콘콘체", "Ownglyph Konkon"),
        option("Kyobo Handwriting 2019", "교보손글씨 2019", "Kyobo Handwriting 2019"),
        option("Omu Daye", "오뮤 다예쁨체", "Omu Daye"),
    };
    return options;
}

bool isSelectableFontFamily(const QString& family) {
    const auto& options = appFontOptions();
    // Case counts: "Pretendard" is found, "pretendard" and an empty name are not.
    return std::any_of(options.begin(), options.end(),
                       [&family](const AppFontOption& option) { return option.family == family; });
}

} // namespace notara
