// The shell's message texts and box captions, as the user sees them.
#pragma once

#include "limits/input_limits.h"

inline constexpr char kErrorCaptionText[] = "エラー";

// Main dialog.
inline constexpr char kVersionLabel[] = "バージョン： \tVer ";
inline constexpr char kProgramVersion[] = "5.1.0.1";
inline constexpr char kUnitVersionLabel[] = "対応主装置版数：";
inline constexpr char kUnitVersions[] = "「1-X」～「11-X」";
inline constexpr char kReadConfirmText[] = "\n電話帳データの読込を開始します。\n";
inline constexpr char kReadConfirmCaption[] = "電話帳データの読込確認";
inline constexpr char kReadDoneText[] = "\n電話帳データの読込が正常に終了しました。\n";
inline constexpr char kReadDoneCaption[] = "電話帳データの読込の終了";
inline constexpr char kWriteConfirmText[] = "\n電話帳データの書込を開始します。\n";
inline constexpr char kWriteConfirmCaption[] = "電話帳データの書込確認";
// Asked before books that were never read, loaded or edited since start (the reset's empty ones)
// are written over the unit's.
inline constexpr char kEmptyWriteText[] =
    "電話帳データが読み込まれていません。空の電話帳で主装置の電話帳を上書きしますか？";
inline constexpr char kWriteDoneText[] = "\n電話帳データの書込が正常に終了しました。\n";
inline constexpr char kWriteDoneCaption[] = "電話帳データの書込の終了";
inline constexpr char kCommErrorText[] = "\n通信エラーが発生しました。\n";
inline constexpr char kExitQuestionText[] = "　パソコン短縮設定用プログラム（Qb3/S）を終了しますか？";
inline constexpr char kExitQuestionCaption[] = "終了確認";

// Local files.
inline constexpr char kLoadFailedText[] = "\nファイルデータ取得エラー発生\n";
inline constexpr char kSaveFailedText[] = "\nファイルデータ保存エラー発生\n";
// Why a save failed: one line under kSaveFailedText (else the system's own words).
inline constexpr char kSaveDiskFullText[] = "ディスクの空き容量が足りません";
inline constexpr char kSaveTooLargeText[] = "ファイルが大きすぎて保存できません";
inline constexpr char kSaveNoRightText[] = "保存する場所に書き込む権限がありません";
inline constexpr char kSaveNoFolderText[] = "保存する場所のフォルダがありません";
inline constexpr char kSaveFolderInTheWayText[] = "同じ名前のフォルダがあります";
inline constexpr char kNoSuchFileText[] = "\nファイルがありません。\n";
inline constexpr char kFileNotFoundText[] = " ファイルが見つかりません。再度ファイルを選択して下さい。";
inline constexpr char kFileCheckCaption[] = "ファイルの確認";
inline constexpr char kFileLockedText[] =
    "ファイルが読み込めません。\n\n他のアプリケーションで使用していないか、確認して下さい。";
inline constexpr char kOpenErrorCaption[] = "オープンエラー";
inline constexpr char kDiskFullText[] = "\n空き容量が不足しています。\n";
// Why a file was refused: one line under kLoadFailedText; %d is the line of the file, counted
// from its first line, and %s the column of the row: its name in 「」 or its place (6列目).
inline constexpr char kNoCommonEntriesText[] =
    "共通電話帳のデータがありません（列名の行の後に短縮番号の行がありません）";
inline constexpr char kNoMyEntriesText[] = "マイ電話帳のデータがありません（列名の行の後に収容位置の行がありません）";
inline constexpr char kBadNumberText[] = "%d行目の「電話番号」に使えない文字があります";
inline constexpr char kBadGroupText[] = "%d行目の「グループ番号」が0～7ではありません";
inline constexpr char kWideKanaText[] = "%d行目の「カナ名称」に全角文字があります";
inline constexpr char kNotShiftJisText[] = "文字コードがShift-JISではありません";
inline constexpr char kBreakInFieldText[] = "%d行目の項目の中に改行があります";
inline constexpr char kTooLargeText[] = "ファイルが大きすぎます（1,920,000バイトまで）";
static_assert(input_limits::NamesLimit(kTooLargeText, input_limits::kUserFileBytes), "the message names the limit");
inline constexpr char kSpreadsheetFormText[] = "表計算ソフトの形式のファイルです。CSV（Shift-JIS）形式で保存して下さい";
inline constexpr char kNoColumnLineText[] = "列名の行がありません（%d行目がデータの行です）";
inline constexpr char kMissingFieldText[] = "%d行目に%sの列がありません";
inline constexpr char kExtraFieldText[] = "%d行目の%sにデータがあります（読み込むのは5列目までです）";
inline constexpr char kBadEntryNumberText[] = "%d行目の「短縮番号」が3桁までの数字ではありません";
inline constexpr char kCommonEntryRangeText[] = "%d行目の「短縮番号」が000～599ではありません";
inline constexpr char kMyEntryRangeText[] = "%d行目の「短縮番号」が980～999ではありません";
inline constexpr char kBadPositionText[] = "%d行目の「収容位置」が101～112ではありません";
inline constexpr char kRepeatedEntryText[] = "%d行目の「短縮番号」が前の行と重複しています";
inline constexpr char kNumberTooLongText[] = "%d行目の「電話番号」が24文字を超えています";
inline constexpr char kNameTooLongText[] = "%d行目の%sが長すぎます（全角10文字・半角20文字まで）";
inline constexpr char kNulInNameText[] = "%d行目の%sにNUL文字（0x00）があります";
inline constexpr char kControlInNameText[] = "%d行目の%sに名前に使えない文字（タブなどの制御文字）があります";
inline constexpr char kCutCharacterText[] = "%d行目の%sに欠けた全角文字があります";
inline constexpr char kNoCharacterText[] =
    "%d行目の%sにShift-JISの文字ではないコード（0x80・0xA0・0xFD～0xFF）があります";
// Asked before a file is loaded whose entry numbers (the common book) or phone numbers (either
// book) show a spreadsheet's lost zeros.
inline constexpr char kEntryZerosLostText[] =
    "短縮番号の先頭の0が失われています。電話番号の先頭の0も失われている可能性があります。読み込みますか？";
inline constexpr char kZerosLostText[] = "電話番号の先頭の0が失われている可能性があります。読み込みますか？";
// Asked before a file is loaded with a name that the book keeps with blanks in place of its
// symbols, or whose bytes read as UTF-8 Japanese; %d and %s name the first such line and column,
// as the refusals do.
inline constexpr char kSymbolsBlankedText[] = "%d行目の%sの記号（\\ < > など）は空白になります。読み込みますか？";
inline constexpr char kUtf8NameText[] = "%d行目の%sはUTF-8の文字のようです。読み込みますか？";
inline constexpr char kConfirmCaption[] = "確認";

// Menu dialog.
inline constexpr char kMemoryShortText[] = "\nメモリ不足のため、\nサーバが起動できませんでした。\n";
inline constexpr char kServerFailedText[] = "\nサーバの起動に失敗しました。\n";
// Shown under the buttons while the editor runs, followed by its address.
inline constexpr char kEditorAddressLabel[] = "ブラウザで開くアドレス：\n";

// Host and password dialogs.
inline constexpr char kHostEmptyText[] = "\nホスト名または、IPアドレスを入力してください。\n";
inline constexpr char kHostBadText[] = "\nホスト名は半角英数字で入力してください。\n";
inline constexpr char kPortBadText[] = "\nポート番号を入力してください。\n";
inline constexpr char kPasswordShortText[] = "パスワードを入力してください。";
