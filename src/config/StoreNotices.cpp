/*
 * Builds the Japanese texts shown when the store file fails. CauseWords turns a failure kind into
 * words, and StoreCause adds the system's detail in full-width parentheses. FileAndCause puts the
 * file on its own line and the cause after 原因; the refusal, not-writable, save-failed and
 * set-aside texts are all built on it. BusyQuestion picks its closing clause from the step being
 * skipped.
 */
#include "config/StoreNotices.h"

namespace lw {
namespace {

constexpr const char* kRefusal = "レジストリー異常のためＬＷ起動できません。";

std::string FileAndCause(const std::string& file, const RegError& error) {
  return "\r\n" + file + "\r\n原因：" + StoreCause(error);
}

const char* CauseWords(RegFailure failure) {
  switch (failure) {
    // A None failure is reported as the missing HKEY_LOCAL_MACHINE\SOFTWARE key.
    case RegFailure::None:
      return "HKEY_LOCAL_MACHINE\\SOFTWARE キーがありません";
    case RegFailure::Busy:
      return "他のプログラムが使用中です";
    case RegFailure::ReadOnly:
      return "書き込みが許可されていません";
    case RegFailure::Full:
      return "ディスクの空きがありません";
    case RegFailure::Damaged:
      return "ファイルが壊れているか、設定ファイルではありません";
    case RegFailure::CannotOpen:
      return "ファイルを開けません";
    case RegFailure::Io:
      return "読み書きに失敗しました";
  }
  // A value outside the enumerators falls back to the words used for Io.
  return "読み書きに失敗しました";
}

}  // namespace

std::string StoreCause(const RegError& error) {
  std::string cause = CauseWords(error.failure);
  // When the detail is empty, the cause is the words alone, with no parentheses.
  if (!error.detail.empty()) cause += "（" + error.detail + "）";
  return cause;
}

std::string BusyQuestion(const std::string& file, BusyStep step) {
  const char* goOn = "";
  switch (step) {
    case BusyStep::Load:
      goOn = "設定を読まずに続けます（この間、設定は保存されません）。";
      break;
    case BusyStep::Save:
      goOn = "今回は保存しないで続けます。";
      break;
    case BusyStep::Repair:
      goOn = "今回は修復しないで続けます。";
      break;
  }
  // The step's clause comes last, completing the sentence that begins "「いいえ」を選ぶと、".
  return "設定ファイル\r\n" + file +
         "\r\nは他のプログラムが使用中です。\r\n"
         "使用中のプログラムを終了してから「はい」で再試行して下さい。\r\n"
         "「いいえ」を選ぶと、" +
         goOn;
}

std::string NotWritableText(const std::string& file, const RegError& error) {
  return "設定ファイルに書き込めません。" + FileAndCause(file, error) +
         "\r\n設定とウィンドウの位置は保存されません。";
}

std::string SaveFailedText(const std::string& file, const RegError& error) {
  return "設定を保存できませんでした。" + FileAndCause(file, error);
}

std::string UnreadSaveText(const std::string& file) {
  return "設定を保存できませんでした。\r\n" + file +
         "\r\n原因：起動時に他のプログラムが使用中だったため、設定を読んでいません。\r\n"
         "Lineward を起動し直して下さい。";
}

std::string RefusalText(const std::string& file, const RegError& error) {
  return kRefusal + FileAndCause(file, error);
}

std::string SetAsideQuestion(const std::string& file, const RegError& error,
                             const std::string& aside) {
  // The full refusal text, then a blank line, then the offer to rename the file to aside and start
  // with default settings.
  return RefusalText(file, error) + "\r\n\r\nこのファイルを\r\n" + aside +
         "\r\nに名前を変えて残し、初期設定で起動しますか？";
}

std::string SetAsideFailedText(const std::string& file, const std::string& reason) {
  return file + " の名前を変えられませんでした。\r\n" + reason;
}

}  // namespace lw
