// The line-drawn text boxes with texts of any size: the Structures box gives
// back the bytes it was given, takes its text in pieces and is edited by
// lines; the viewer's store of lines; both read by assistive tools.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <random>
#include <tuple>

#include "platform/gui/LineStore.h"
#include "platform/gui/TextEditor.h"
#include "platform/gui/TextEncoding.h"
#include "platform/gui/TextViewer.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiSupport.h"

using testing_support::TempDir;

namespace {

using Position = gui::CTextViewer::Position;

gui::CTextEditor* StructuresBox(ProgramSession& session) {
    auto* box =
        dynamic_cast<gui::CTextEditor*>(session.ShowPage<CStructures>(2).GetDlgItem(1006).m_hWnd);
    EXPECT_NE(box, nullptr);
    return box;
}

// A sheet of a project with this structures text, in this encoding, its Structures page shown.
gui::CTextEditor* ShowStructures(ProgramSession& session, const std::string& text,
                                 gui::TextEncoding encoding) {
    session.New();
    session.Model().Structures = text;
    gui::SetTextEncoding(session.Sheet(), encoding);
    return StructuresBox(session);
}

std::string TakeText(gui::CTextEditor* box) {
    std::string bytes;
    char32_t refused = 0;
    EXPECT_TRUE(box->Text(bytes, &refused))
        << "refused U+" << std::hex << static_cast<unsigned>(refused);
    return bytes;
}

void Type(QWidget* box, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
}

std::string LargeText(size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text +=
            "typedef struct { int a" + std::to_string(i) + "; } T" + std::to_string(i) + ";\r\n";
    return text;
}

}  // namespace

TEST(LargeText, StructuresTextsComeBackAsTheirBytesWhileUnchanged) {
    struct Case {
        const char* what;
        std::string text;
        gui::TextEncoding encoding;
        int lines;
    };
    const Case cases[] = {
        {"empty", "", gui::TextEncoding::Utf8, 1},
        {"one line without an end", "struct A;", gui::TextEncoding::Utf8, 1},
        {"a line end at the end", "struct A;\r\n", gui::TextEncoding::Utf8, 2},
        {"a lone LF", "a\nb", gui::TextEncoding::Utf8, 2},
        {"a lone CR", "a\rb", gui::TextEncoding::Utf8, 1},
        {"CR CR LF", "\r\r\n", gui::TextEncoding::Utf8, 2},
        {"bytes that are not UTF-8", "\xFF\xFE\r\n\xC3", gui::TextEncoding::Utf8, 2},
        {"Windows-1252", "caf\xE9 \x80\x81\r\n\x9D", gui::TextEncoding::Windows1252, 2},
        {"a paragraph separator", "a\xE2\x80\xA9z", gui::TextEncoding::Utf8, 1},
        {"NUL bytes", std::string("a\0b\r\n\0", 6), gui::TextEncoding::Utf8, 2},
        {"filled in many pieces", LargeText(3u << 20), gui::TextEncoding::Utf8, -1},
        {"a line longer than a piece", "a\r\n" + std::string(3u << 20, 'b') + "\r\nc",
         gui::TextEncoding::Utf8, 3},
        {"a last line longer than a piece", "a\n" + std::string(3u << 20, 'b'),
         gui::TextEncoding::Utf8, 2},
        {"a long last line ended", std::string(3u << 20, 'b') + "\n", gui::TextEncoding::Utf8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSession session;
        gui::CTextEditor* box = ShowStructures(session, c.text, c.encoding);
        ASSERT_NE(box, nullptr);
        box->FinishFilling();
        if (c.lines >= 0) {
            EXPECT_EQ(box->LineCount(), c.lines);
        }
        EXPECT_TRUE(TakeText(box) == c.text);
        EXPECT_TRUE(session.Sheet()->m_Structures.GetDlgItemText(1006) == c.text);
    }
}

TEST(LargeText, ALoneCrShowsAsASignAndChangedTextsGoBackLineByLine) {
    struct Case {
        const char* what;
        std::string text;
        gui::TextEncoding encoding;
        QString shownFirst;
        std::string afterTypingX;
    };
    const Case cases[] = {
        {"a lone CR", "a\rb\r\nc", gui::TextEncoding::Utf8,
         QString::fromUtf8("a\xE2\x90\x8D"
                           "b"),
         "xa\rb\r\nc"},
        // As the toolkit's box gave it back: every line end becomes CR LF once changed.
        {"a lone LF", "a\nb", gui::TextEncoding::Utf8, "a", "xa\r\nb"},
        {"not UTF-8",
         "\xFF"
         "a",
         gui::TextEncoding::Utf8,
         QString::fromUtf8("\xEF\xBF\xBD"
                           "a"),
         "x\xEF\xBF\xBD"
         "a"},
        {"Windows-1252", "\x80", gui::TextEncoding::Windows1252, QString::fromUtf8("\xE2\x82\xAC"),
         "x\x80"},
        {"a paragraph separator",
         "a\xE2\x80\xA9"
         "b",
         gui::TextEncoding::Utf8,
         QString::fromUtf8("a\xE2\x80\xA9"
                           "b"),
         "xa\r\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSession session;
        gui::CTextEditor* box = ShowStructures(session, c.text, c.encoding);
        Pump();
        EXPECT_EQ(box->ShownLine(0), c.shownFirst);
        box->SetSelection(Position{}, Position{});
        Type(box, "x");
        EXPECT_TRUE(TakeText(box) == c.afterTypingX);
        // Taken away again, the text is the one given, byte for byte.
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_TRUE(TakeText(box) == c.text);
    }
}

TEST(LargeText, EditingKeysUndoAndTheClipboard) {
    ProgramSession session;
    gui::CTextEditor* box =
        ShowStructures(session, "struct A;\r\nstruct B;", gui::TextEncoding::Utf8);
    Pump();
    // End of the first line, Enter, a new line typed.
    box->SetSelection(Position{0, 9}, Position{0, 9});
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "int x;");
    EXPECT_EQ(TakeText(box), "struct A;\r\nint x;\r\nstruct B;");
    EXPECT_NE(session.Sheet(), nullptr) << "Enter stays in the box";
    // Backspace at a line's start joins it to the one before; Delete at an end joins the next.
    box->SetSelection(Position{1, 0}, Position{1, 0});
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(TakeText(box), "struct A;int x;\r\nstruct B;");
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(TakeText(box), "struct A;int x;struct B;");
    // Undo goes back a step at a time, the typing in one; Redo forward again.
    box->Undo();
    box->Undo();
    EXPECT_EQ(TakeText(box), "struct A;\r\nint x;\r\nstruct B;");
    box->Undo();
    box->Undo();
    EXPECT_EQ(TakeText(box), "struct A;\r\nstruct B;");
    box->Redo();
    EXPECT_EQ(TakeText(box), "struct A;\r\n\r\nstruct B;");
    // A selection over lines, cut and pasted back elsewhere.
    box->SetSelection(Position{0, 6}, Position{2, 6});
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(TakeText(box), "struct B;");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), " A;\n\nstruct");
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TakeText(box), "struct B; A;\r\n\r\nstruct");
    EXPECT_EQ(box->Cursor(), (Position{2, 6}));
    // Ctrl+Backspace takes the word before the caret.
    QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(TakeText(box), "struct B; A;\r\n\r\n");
    box->Undo();
    // Arrows keep to the column; Shift extends the selection.
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(box->SelectedText(), "struct");
}

TEST(LargeText, ChangesAnywhereMatchAListOfLinesAndUndoToTheBytesGiven) {
    std::string given;
    std::vector<QString> lines;
    for (int i = 0; i < 200; ++i) {
        lines.push_back(QString("line %1").arg(i));
        given += lines.back().toStdString() + (i % 7 == 3 ? "\n" : "\r\n");
    }
    lines.push_back("");
    ProgramSession session;
    gui::CTextEditor* box = ShowStructures(session, given, gui::TextEncoding::Utf8);
    std::mt19937 random(20);
    const auto pick = [&](int below) {
        return std::uniform_int_distribution<int>(0, below - 1)(random);
    };
    std::vector<std::vector<QString>> after;
    for (int step = 0; step < 300; ++step) {
        // Any range, from nothing to a few lines; text with and without line ends.
        const int firstLine = pick(static_cast<int>(lines.size()));
        const int lastLine =
            std::min(static_cast<int>(lines.size()) - 1, firstLine + pick(3) * pick(4));
        Position from{firstLine, pick(static_cast<int>(lines[firstLine].size()) + 1)};
        Position to{lastLine, pick(static_cast<int>(lines[lastLine].size()) + 1)};
        if (to < from)
            std::swap(from, to);
        const QString texts[] = {"", "x", "ab\ncd", "\n", "p\nq\nr"};
        const QString text = texts[pick(5)];
        box->ReplaceText(from, to, text);
        const QString joined =
            lines[from.line].left(from.column) + text + lines[to.line].mid(to.column);
        const QStringList parts = joined.split('\n');
        lines.erase(lines.begin() + from.line, lines.begin() + to.line + 1);
        lines.insert(lines.begin() + from.line, parts.begin(), parts.end());
        after.push_back(lines);
        ASSERT_EQ(box->LineCount(), static_cast<int>(lines.size())) << "step " << step;
        for (int i = 0; i < box->LineCount(); ++i)
            ASSERT_EQ(box->ShownLine(i), lines[i]) << "step " << step << ", line " << i;
    }
    for (size_t step = after.size(); step-- > 1;) {
        box->Undo();
        ASSERT_EQ(box->ShownLine(box->LineCount() - 1), after[step - 1].back());
        ASSERT_EQ(box->LineCount(), static_cast<int>(after[step - 1].size()));
    }
    box->Undo();
    EXPECT_TRUE(TakeText(box) == given);
    for (size_t step = 0; step < after.size(); ++step)
        box->Redo();
    for (int i = 0; i < box->LineCount(); ++i)
        ASSERT_EQ(box->ShownLine(i), after.back()[static_cast<size_t>(i)]);
}

TEST(LargeText, ClicksFindTheCharacterDrawnThereInShortAndLongLines) {
    ProgramSession session;
    const std::string shortLine = "struct Wide { int w; };";
    gui::CTextEditor* box = ShowStructures(session, shortLine + "\r\n" + std::string(100000, 'm'),
                                           gui::TextEncoding::Utf8);
    Pump();
    EXPECT_GT(box->horizontalScrollBar()->maximum(), 0) << "the long line scrolls into view";
    for (const Position place : {Position{0, 9}, Position{1, 0}, Position{1, 60000}}) {
        box->SetSelection(place, place);
        QTest::keyClick(box, Qt::Key_Right);
        QTest::keyClick(box, Qt::Key_Left);
        EXPECT_EQ(box->Cursor(), place);
        const QRect caret = box->PositionRect(place);
        EXPECT_TRUE(box->viewport()->rect().contains(caret.center())) << "scrolled into view";
        EXPECT_EQ(box->PositionAt(caret.center()), place);
    }
}

TEST(LargeText, ALargeTextComesInPiecesAndRunTakesItWhole) {
    TempDir dir;
    const std::string text = LargeText(64u << 20);
    ProgramSession session;
    gui::CTextEditor* box = ShowStructures(session, text, gui::TextEncoding::Utf8);
    session.FillGeneral("Large", dir);
    ASSERT_TRUE(box->IsFilling()) << "the page shows before the whole text is in";
    EXPECT_GT(box->LineCount(), 20);
    // A line typed meanwhile, into the first line; more lines keep coming after it.
    box->SetSelection(Position{}, Position{});
    Type(box, "/* x */");
    QApplication::processEvents();
    ASSERT_TRUE(box->IsFilling());
    box->Undo();
    // Run while the rest is still coming in: the model gets all of it.
    session.PressRun();
    EXPECT_EQ(session.Sheet(), nullptr);
    EXPECT_TRUE(session.Model().Structures == text);
}

TEST(LargeText, LinesKeepTheirBytesAcrossBlocks) {
    gui::CLineStore store;
    // Lines longer than a block between short ones, then many short ones.
    std::vector<std::string> lines = {""};
    for (int i = 0; i < 8; ++i) {
        lines.push_back("short");
        lines.push_back(std::string((2u << 20) + i, static_cast<char>('a' + i)));
        lines.push_back("");
    }
    for (int i = 0; i < 300000; ++i)
        lines.push_back("line " + std::to_string(i));
    for (const std::string& line : lines)
        store.Append(line);
    ASSERT_EQ(store.Count(), lines.size());
    size_t bytes = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        bytes += lines[i].size();
        ASSERT_EQ(store.Line(i), lines[i]) << "line " << i;
    }
    // Asked for out of order too.
    EXPECT_EQ(store.Line(3), "");
    EXPECT_EQ(store.Line(lines.size() - 1), lines.back());
    EXPECT_EQ(store.Line(2).size(), 2u << 20);
    EXPECT_EQ(store.Line(lines.size()), "");
    EXPECT_EQ(store.Bytes(), bytes);
    std::string whole;
    store.ForEachBlock([&](std::string_view block) { whole.append(block); });
    EXPECT_EQ(whole.size(), bytes);
    // Little more than the bytes and 4 per line: no block is left mostly empty.
    EXPECT_LT(store.Capacity(), bytes + 4 * lines.size() + (size_t{2} << 20));
}

TEST(LargeText, AssistiveToolsReadTheViewerByItsFileAndEditTheStructures) {
    TempDir dir;
    const std::string path = dir / "shown.txt";
    testing_support::WriteBytes(path, "first line\r\ncaf\xC3\xA9 au lait\r\nlast");
    ProgramSession session;
    session.Main().ShowOutputFiles({path}, gui::TextEncoding::Utf8);
    auto* viewer = dynamic_cast<gui::CTextViewer*>(session.Main().GetDlgItem(1006).m_hWnd);
    ASSERT_NE(viewer, nullptr);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(viewer);
    ASSERT_NE(read, nullptr);
    QTest::mouseClick(session.Main().GetDlgItem(3).m_hWnd, Qt::LeftButton);
    // Bounded: a load that never ends fails the checks below instead of hanging.
    QElapsedTimer loading;
    loading.start();
    while (session.Main().IsViewerLoading() && loading.elapsed() < 60000)
        QApplication::processEvents();
    EXPECT_EQ(read->role(), QAccessible::EditableText);
    EXPECT_TRUE(read->state().readOnly);
    EXPECT_EQ(read->text(QAccessible::Name), "shown.txt");
    EXPECT_EQ(read->editableTextInterface(), nullptr);
    QAccessibleTextInterface* text = read->textInterface();
    ASSERT_NE(text, nullptr);
    const QString whole = QString::fromUtf8("first line\ncaf\xC3\xA9 au lait\nlast");
    EXPECT_EQ(text->characterCount(), whole.size());
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    int start = 0;
    int end = 0;
    EXPECT_EQ(text->textAtOffset(13, QAccessible::LineBoundary, &start, &end),
              QString::fromUtf8("caf\xC3\xA9 au lait\n"));
    EXPECT_EQ(start, 11);
    EXPECT_EQ(text->textAtOffset(17, QAccessible::WordBoundary, &start, &end), "au");
    EXPECT_EQ(text->textAfterOffset(13, QAccessible::LineBoundary, &start, &end), "last");
    EXPECT_EQ(text->textBeforeOffset(13, QAccessible::LineBoundary, &start, &end), "first line\n");
    text->setSelection(0, 11, 15);
    EXPECT_EQ(viewer->SelectedText(), QString::fromUtf8("caf\xC3\xA9"));

    session.New();
    session.Model().Structures = "struct A;";
    gui::CTextEditor* box = StructuresBox(session);
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->state().readOnly);
    ASSERT_NE(edit->editableTextInterface(), nullptr);
    edit->editableTextInterface()->insertText(9, "\nstruct B;");
    edit->editableTextInterface()->deleteText(0, 6);
    EXPECT_EQ(TakeText(box), " A;\r\nstruct B;");
    edit->editableTextInterface()->insertText(0, "struct");
    EXPECT_EQ(edit->textInterface()->characterCount(), 19);
}

TEST(LargeText, PartsAndLengthsOfADecodedLineAreThoseOfTheWholeDecoding) {
    struct Case {
        const char* what;
        std::string bytes;
        gui::TextEncoding encoding;
    };
    const Case cases[] = {
        {"ASCII", "struct A;", gui::TextEncoding::Utf8},
        {"two, three and four bytes", "a\xC3\xA9z\xE2\x82\xAC\xF0\x9F\x98\x80q",
         gui::TextEncoding::Utf8},
        {"ASCII past eight bytes, then more", "abcdefghijk\xF0\x9F\x98\x80\xC3\xA9",
         gui::TextEncoding::Utf8},
        {"bytes that are not UTF-8", "a\xFF\xC3\xE2\x82z\xF0\x9F\x98", gui::TextEncoding::Utf8},
        {"an overlong form and a surrogate", "\xC0\xAF\xED\xA0\x80x", gui::TextEncoding::Utf8},
        {"Windows-1252", "caf\xE9 \x80\x81\x9D", gui::TextEncoding::Windows1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString whole = gui::Decode(c.bytes, c.encoding);
        EXPECT_EQ(gui::DecodedLength(c.bytes, c.encoding), whole.size());
        for (int from = 0; from <= whole.size() + 1; ++from) {
            for (int count = 0; count <= whole.size() + 1 - from; ++count)
                ASSERT_EQ(gui::DecodePart(c.bytes, c.encoding, from, count), whole.mid(from, count))
                    << "from " << from << ", count " << count;
        }
        // Long enough for marks to start from.
        std::string longer;
        for (int i = 0; i < 700; ++i)
            longer += c.bytes;
        const QString longWhole = gui::Decode(longer, c.encoding);
        gui::DecodeMarks marks;
        ASSERT_EQ(gui::DecodedLength(longer, c.encoding, &marks), longWhole.size());
        for (int from = 0; from <= longWhole.size(); from += 37) {
            for (int count = 0; count < 4; ++count)
                ASSERT_EQ(
                    gui::DecodePart(longer, c.encoding, from, count, longWhole.size(), &marks),
                    longWhole.mid(from, count))
                    << "from " << from << ", count " << count;
        }
    }
}

TEST(LargeText, UpAndDownOntoALongLineKeepTheirPlaceAndNeverSplitACharacter) {
    // Two lines too long to lay out; the second has a character outside the
    // basic plane where the first has its last two.
    const std::string first(5000, 'a');
    const std::string second = std::string(4999, 'b') + "\xF0\x9F\x98\x80" + "bb";
    ProgramSession session;
    gui::CTextEditor* box =
        ShowStructures(session, first + "\r\n" + second + "\r\n" + "x", gui::TextEncoding::Utf8);
    box->FinishFilling();
    Pump();
    box->setFocus();
    const struct {
        Position from;
        Qt::Key key;
        Position to;
    } moves[] = {
        {{0, 4000}, Qt::Key_Down, {1, 4000}},
        {{1, 4000}, Qt::Key_Up, {0, 4000}},
        {{0, 4999}, Qt::Key_Down, {1, 4999}},
        // Below the last 'a' lies the second half of the character: the caret goes before it.
        {{0, 5000}, Qt::Key_Down, {1, 4999}},
        {{1, 5001}, Qt::Key_Up, {0, 5000}},
        {{1, 5001}, Qt::Key_Down, {2, 1}},
    };
    // Each move from a place set anew, as a click sets it: from its own column.
    for (const auto& move : moves) {
        SCOPED_TRACE(testing::Message() << move.from.line << ":" << move.from.column);
        box->SetSelection(move.from, move.from);
        QTest::keyClick(box, move.key);
        EXPECT_EQ(box->Cursor(), move.to);
        // A click where the caret was, on the line it went to, lands at the same place.
        const QPoint below(box->PositionRect(move.from).center().x(),
                           box->PositionRect(move.to).center().y());
        if (move.to.line != 2) {
            EXPECT_EQ(box->PositionAt(below), move.to);
        }
    }
}

TEST(LargeText, WordMovesAndDoubleClicksFindTheSameWordsInShortAndLongLines) {
    // The same words short and long: runs longer than the pieces a long line
    // is decoded in, and a character outside the basic plane among them.
    const auto words = [](int w, int v) {
        return std::string(w, 'w') + "  ,x " + std::string(v, 'v') +
               " \xF0\x9F\x98\x80"
               "end";
    };
    ProgramSession session;
    gui::CTextEditor* box = ShowStructures(
        session, words(2, 2) + "\r\n" + words(5000, 9000) + "\r\nnext", gui::TextEncoding::Utf8);
    box->FinishFilling();
    Pump();
    box->setFocus();
    for (const auto& [line, w, v] : {std::tuple{0, 2, 2}, std::tuple{1, 5000, 9000}}) {
        SCOPED_TRACE(line);
        // w: [0, w); "  ," [w, w + 3); x at w + 3; v: [w + 5, w + 5 + v); a space and
        // the character of two units, neither of them a word's; "end"; the line's end.
        const int x = w + 3;
        const int vStart = w + 5;
        const int vEnd = vStart + v;
        const int endWord = vEnd + 3;
        const int end = endWord + 3;
        const std::pair<int, int> rights[] = {
            {0, x}, {x, vStart}, {vStart, endWord}, {endWord, end}};
        for (const auto& [from, to] : rights) {
            box->SetSelection(Position{line, from}, Position{line, from});
            QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
            EXPECT_EQ(box->Cursor(), (Position{line, to})) << "right from " << from;
            QTest::keyClick(box, Qt::Key_Left, Qt::ControlModifier);
            EXPECT_EQ(box->Cursor(), (Position{line, from})) << "back from " << to;
        }
        box->SetSelection(Position{line, end}, Position{line, end});
        QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(box->Cursor(), (Position{line + 1, 0})) << "on to the next line";
        // A double click selects the word under it, or the one character there.
        const struct {
            int column;
            int start;
            int end;
        } clicks[] = {{w / 2, 0, w},
                      {w + 2, w + 2, w + 3},
                      {x, x, x + 1},
                      {vStart + v / 2, vStart, vEnd},
                      {vEnd + 1, vEnd + 1, endWord},
                      {end - 1, endWord, end}};
        for (const auto& click : clicks) {
            // Right and Left only scroll the place into view.
            box->SetSelection(Position{line, click.column}, Position{line, click.column});
            QTest::keyClick(box, Qt::Key_Right);
            QTest::keyClick(box, Qt::Key_Left);
            const QPoint point =
                box->PositionRect(Position{line, click.column}).center() + QPoint(1, 0);
            QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, point);
            EXPECT_EQ(box->SelectionStart(), (Position{line, click.start})) << click.column;
            EXPECT_EQ(box->SelectionEnd(), (Position{line, click.end})) << click.column;
        }
    }
    // A long line once edited is read from the edit: a word longer by one.
    box->SetSelection(Position{1, 0}, Position{1, 0});
    Type(box, QStringLiteral("q"));
    box->SetSelection(Position{1, 0}, Position{1, 0});
    QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(box->Cursor(), (Position{1, 5001 + 3}));
    QTest::keyClick(box, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(box->Cursor(), (Position{1, 0}));
}

TEST(LargeText, TheCaretOnALongLineOfManyBytesAsCharactersGoesWhereTheLineShowsThem) {
    // Characters of two, three and four bytes far into lines too long to lay out.
    std::string line = std::string(300000, 'a');
    for (int i = 0; i < 2000; ++i)
        line += "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    const std::string bad = std::string(100000, 'b') + "\xFF\xFE" + std::string(9000, 'c');
    ProgramSession session;
    gui::CTextEditor* box =
        ShowStructures(session, "x\r\n" + line + "\r\n" + bad, gui::TextEncoding::Utf8);
    box->FinishFilling();
    Pump();
    box->setFocus();
    const auto check = [&](int index) {
        SCOPED_TRACE(index);
        const QString shown = box->ShownLine(index);
        box->SetSelection(Position{index, 0}, Position{index, 0});
        QTest::keyClick(box, Qt::Key_End);
        EXPECT_EQ(box->Cursor(), (Position{index, static_cast<int>(shown.size())}));
        // Right and Left step over a character outside the basic plane whole.
        for (const int column : {300000, 300001, 300002, 300004, 309997, 100000, 100001, 100002}) {
            if (column >= shown.size())
                continue;
            const Position place{index, column};
            box->SetSelection(place, place);
            QTest::keyClick(box, Qt::Key_Right);
            const int step = shown[column].isHighSurrogate() ? 2 : 1;
            EXPECT_EQ(box->Cursor(), (Position{index, column + step})) << column;
            QTest::keyClick(box, Qt::Key_Left);
            EXPECT_EQ(box->Cursor(), place);
            const QRect caret = box->PositionRect(place);
            EXPECT_TRUE(box->viewport()->rect().contains(caret.center())) << column;
            EXPECT_EQ(box->PositionAt(caret.center()), place) << column;
        }
    };
    check(1);
    check(2);
    // Lengths kept for the caret follow the line as it changes and changes back.
    box->SetSelection(Position{1, 300004}, Position{1, 300004});
    Type(box, QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(box->ShownLine(1).size(), 310001);
    check(1);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    check(1);
    box->SelectAll();
    EXPECT_EQ(box->SelectionEnd(), (Position{2, static_cast<int>(box->ShownLine(2).size())}));
    EXPECT_TRUE(TakeText(box) == "x\r\n" + line + "\r\n" + bad);
}

TEST(LargeText, TheEditorReachedAsAViewerKeepsItsOwnLines) {
    ProgramSession session;
    gui::CTextEditor* box = ShowStructures(session, "struct A;", gui::TextEncoding::Utf8);
    box->FinishFilling();
    gui::CTextViewer& viewer = *box;
    viewer.SetText("a\r\nb");
    EXPECT_EQ(box->LineCount(), 2);
    EXPECT_EQ(box->ShownLine(1), "b");
    EXPECT_TRUE(TakeText(box) == "a\r\nb");
    viewer.Clear();
    EXPECT_EQ(box->LineCount(), 1);
    EXPECT_TRUE(TakeText(box).empty());
    // Lines as the viewer would show them; Undo takes the last away.
    viewer.AppendLine("first");
    viewer.AppendLine("caf\xC3\xA9\rx");
    EXPECT_EQ(box->LineCount(), 2);
    EXPECT_EQ(box->ShownLine(0), "first");
    EXPECT_EQ(box->ShownLine(1), QString::fromUtf8("caf\xC3\xA9\xE2\x90\x8Dx"));
    EXPECT_TRUE(TakeText(box) == "first\r\ncaf\xC3\xA9\rx");
    box->Undo();
    EXPECT_TRUE(TakeText(box) == "first");
    // An empty line first is a line as any other.
    viewer.Clear();
    viewer.AppendLine("");
    viewer.AppendLine("a");
    EXPECT_EQ(box->LineCount(), 2);
    EXPECT_EQ(box->ShownLine(0), "");
    EXPECT_EQ(box->ShownLine(1), "a");
}

// An edit that reaches a long line still coming in a part at a time takes in
// the rest of that line first: the parts to come belong to it, wherever the
// edit leaves it.
TEST(LargeText, AnEditReachingALongLineStillComingInKeepsAllOfIt) {
    const std::string line(64u << 20, 'a');
    const std::string text = "x\r\n" + line + "\r\nend";
    const int size = static_cast<int>(line.size());
    struct Outcome {
        std::string text;
        Position lineEnd;  // where End goes on the long line's last part
    };
    struct Case {
        const char* name;
        std::function<Outcome(gui::CTextEditor*)> edit;
    };
    const Case cases[] = {
        {"a character typed at its start",
         [&](gui::CTextEditor* box) {
             box->SetSelection(Position{1, 0}, Position{1, 0});
             Type(box, "Q");
             return Outcome{"x\r\nQ" + line + "\r\nend", Position{1, size + 1}};
         }},
        {"a line end after the part that is in",
         [&](gui::CTextEditor* box) {
             box->SetSelection(Position{1, 0}, Position{1, 0});
             QTest::keyClick(box, Qt::Key_End);
             const int at = box->Cursor().column;
             QTest::keyClick(box, Qt::Key_Return);
             const auto cut = static_cast<size_t>(at);
             return Outcome{"x\r\n" + line.substr(0, cut) + "\r\n" + line.substr(cut) + "\r\nend",
                            Position{2, size - at}};
         }},
        {"a character typed on the line before",
         [&](gui::CTextEditor* box) {
             box->SetSelection(Position{0, 1}, Position{0, 1});
             Type(box, "y");
             return Outcome{"xy\r\n" + line + "\r\nend", Position{1, size}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession session;
        gui::CTextEditor* box = ShowStructures(session, text, gui::TextEncoding::Utf8);
        ASSERT_EQ(box->LineCount(), 2);
        ASSERT_LT(box->ShownLine(1).size(), line.size()) << "the line came in whole at once";
        box->setFocus();
        const Outcome outcome = c.edit(box);
        box->FinishFilling();
        EXPECT_TRUE(TakeText(box) == outcome.text);
        box->SetSelection(Position{outcome.lineEnd.line, 0}, Position{outcome.lineEnd.line, 0});
        QTest::keyClick(box, Qt::Key_End);
        EXPECT_EQ(box->Cursor(), outcome.lineEnd);
    }
}
