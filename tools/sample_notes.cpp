// Fills a storage folder with varied sample notes for screenshots and trying the window by hand:
//
//   notara_sample_notes <storage folder> <count> [en|ko]
//
// Titles, bodies, folders and tags come in the chosen language, with pins, favourites, colours of
// both palettes, checklists, long and empty bodies, and a few notes in the trash.

#include "model/app_settings.h"
#include "model/date_time.h"
#include "model/note.h"
#include "storage/note_store.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cstdio>

using namespace notara;

namespace {

// One language's text pool. The array sizes are repeated as the literal divisors in main (8, 6, 4,
// 8, 4), so changing a size means changing the matching modulo there too.
struct Words {
    std::array<const char*, 8> titles;
    std::array<const char*, 6> sentences;
    std::array<const char*, 4> folders;
    std::array<const char*, 8> tags;
    std::array<const char*, 4> items;
};

const Words kEnglish = {
    {"Weekly planning", "Groceries", "Book notes: The Overstory", "Trip to Jeju", "Project kickoff",
     "Recipe: kimchi stew", "Ideas for the garden", "Call with Mina"},
    {"Start with the most important task before checking mail.", "Remember to bring the charger.",
     "The meeting moved to Thursday at 3 pm, room 402.", "Buy tofu, scallions, gochugaru and rice.",
     "A long walk helps more than another coffee.", "Draft the summary and send it to the team."},
    {"Personal", "Work", "Travel", "Reading"},
    {"urgent", "ideas", "home", "weekly", "family", "books", "food", "later"},
    {"Book the ferry", "Pack sunscreen", "Send the agenda", "Water the plants"},
};

const Words kKorean = {
    {"주간 계획", "장보기 목록", "독서 메모: 아몬드", "제주도 여행", "프로젝트 시작 회의", "김치찌개 레시피",
     "정원 가꾸기 아이디어", "민아와 통화"},
    {"메일을 확인하기 전에 가장 중요한 일부터 시작하기.", "충전기 챙기는 것 잊지 말기.",
     "회의가 목요일 오후 3시, 402호로 옮겨졌습니다.", "두부, 대파, 고춧가루, 쌀 사기.",
     "커피 한 잔보다 긴 산책이 더 도움이 된다.", "요약 초안을 작성해서 팀에 공유하기."},
    {"개인", "업무", "여행", "독서"},
    {"긴급", "아이디어", "집", "주간", "가족", "책", "요리", "나중에"},
    {"배편 예약하기", "선크림 챙기기", "안건 보내기", "화분에 물 주기"},
};

} // namespace

// Derives each note from its index through different remainders, so the same count and language
// give the same mix of features on each run, with just the ids and times moving with the clock.
// The notes are collected as JSON and handed to the store in one save, together with the settings.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: notara_sample_notes <storage folder> <count> [en|ko]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Text that is not a number becomes 0, and zero or a negative count skips the loop, so the
    // save then receives an empty note list along with the settings.
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    const Words& words = argc > 3 && QByteArray(argv[3]) == "ko" ? kKorean : kEnglish;
    const std::vector<std::int64_t> light = defaultLightPalette();
    const std::vector<std::int64_t> dark = defaultDarkPalette();
    // Read once, so that ids and times all count back from the same instant.
    const std::int64_t now = systemClock().now().microsecondsSinceEpoch();

    std::vector<Json> payloads;
    for (int i = 0; i < count; ++i) {
        // One hour (3,600,000,000 microseconds) per index: note 0 is the newest and note 24 is a
        // day old.
        const DateTime updated =
            DateTime::fromMicrosecondsSinceEpoch(now - std::int64_t(i) * 3'600'000'000LL);
        QString body;
        // Gives 0, 2, 4, 6 or 8 sentences, so notes 0, 5 and 10 have empty bodies. A line break
        // follows each third sentence; trimmed() later drops the trailing separator.
        for (int s = 0; s < (i % 5) * 2; ++s) {
            body +=
                QString::fromUtf8(words.sentences[std::size_t((i + s) % 6)]) + (s % 3 == 2 ? u'\n' : u' ');
        }
        QStringList tags;
        // Zero to five consecutive tags, wrapping at eight, so no tag repeats within a note. Note
        // 5 gets tags 5, 6, 7, 0 and 1.
        for (int t = 0; t < i % 6; ++t) {
            tags.append(QString::fromUtf8(words.tags[std::size_t((i + t) % 8)]));
        }
        // Subtracting the index keeps note ids distinct. The palette lookups are unchecked, so
        // both palettes need at least eight colours.
        Note note = Note::make(QString::number(now - i), QString::fromUtf8(words.titles[std::size_t(i % 8)]),
                               body.trimmed(), QString::fromUtf8(words.folders[std::size_t(i % 4)]), tags,
                               light[std::size_t(i % 8)], updated, updated);
        note.darkColorValue = dark[std::size_t(i % 8)];
        // A few words of each longer body carry styles, as a user's would.
        for (qsizetype c = 0; c < note.body.size() && c < 12; ++c) {
            // One style bit per note, 1, 2, 4 or 8; note 6 gets 1 << 2 = 4.
            note.bodyStyles[std::size_t(c)] = StyleMask(1 << (i % 4));
        }
        note.isPinned = i % 11 == 1;
        note.isFavorite = i % 7 == 2;
        // Notes 3, 7, 11 and so on. The remainder is 3 here, so the items are entries 3, 0 and 1,
        // with the flag set on the first.
        if (i % 4 == 3) {
            for (int c = 0; c < 3; ++c) {
                note.checklistItems.push_back(
                    ChecklistItem{QString::number(now - i * 10 - c),
                                  QString::fromUtf8(words.items[std::size_t((i + c) % 4)]), c == 0});
            }
        }
        // Notes 5, 42 and 79 come first, dated 5, 0 and 1 days back.
        if (i % 37 == 5) {
            note.deletedAt =
                DateTime::fromMicrosecondsSinceEpoch(now - std::int64_t(i % 6) * 86'400'000'000LL);
        }
        payloads.push_back(note.toJson());
    }
    AppSettings settings;
    settings.languageCode = QString::fromLatin1(argc > 3 ? argv[3] : "en");
    settings.hasCompletedOnboarding = true;
    NoteStore store(folder);
    store.save(payloads, settings.toJson());
    store.close();
    return 0;
}
