/*
 * Turns key scripts or raw bytes into a queue of key strings and feeds them to a screen one at a
 * time. An ordinary key is one byte; an extended key is a zero byte and a scan code. ReadKey ends
 * the run by throwing when the queue is empty, while PollKey then returns an empty string.
 */
#include "testing/scripted_terminal.h"

#include <map>

std::deque<std::string> ParseKeys(const std::string& script) {
  static const std::map<std::string, std::string> named = [] {
    auto ext = [](uint8_t code) { return std::string(1, '\0') + static_cast<char>(code); };
    std::map<std::string, std::string> m;
    // F1 to F10 have consecutive scan codes, 59 to 68, so F10 is F1 + 9.
    for (int i = 1; i <= 10; ++i) m["F" + std::to_string(i)] = ext(static_cast<uint8_t>(scan::F1 + i - 1));
    m["ENTER"] = "\r";
    m["ESC"] = "\x1b";
    m["BS"] = "\b";
    m["SPACE"] = " ";
    m["HOME"] = ext(scan::Home);
    m["UP"] = ext(scan::Up);
    m["PGUP"] = ext(scan::PgUp);
    m["LEFT"] = ext(scan::Left);
    m["RIGHT"] = ext(scan::Right);
    m["END"] = ext(scan::End);
    m["DOWN"] = ext(scan::Down);
    m["PGDN"] = ext(scan::PgDn);
    m["INS"] = ext(scan::Ins);
    m["DEL"] = ext(scan::Del);
    return m;
  }();
  std::deque<std::string> keys;
  for (size_t i = 0; i < script.size(); ++i) {
    // An unknown name or an unclosed brace is not an error: the brace is taken as a plain key and
    // reading goes on with the next character.
    if (script[i] == '{') {
      size_t end = script.find('}', i);
      if (end != std::string::npos) {
        auto it = named.find(script.substr(i + 1, end - i - 1));
        if (it != named.end()) {
          keys.push_back(it->second);
          i = end;
          continue;
        }
      }
    }
    keys.push_back(std::string(1, script[i]));
  }
  return keys;
}

std::deque<std::string> KeysFromBytes(const uint8_t* data, size_t size) {
  std::deque<std::string> keys;
  for (size_t at = 0; at < size; ++at) {
    if (data[at] != 0) {
      keys.push_back(std::string(1, static_cast<char>(data[at])));
    } else if (at + 1 < size) {
      keys.push_back(std::string(1, '\0') + static_cast<char>(data[++at]));
    }
  }
  return keys;
}

void ScriptedTerminal::Type(const std::string& script) {
  for (auto& k : ParseKeys(script)) keys.push_back(k);
}

void ScriptedTerminal::Present(const ScreenCells&, int row, int column) {
  ++presents;
  if (row < 1 || row > ScreenRows || column < 1 || column > ScreenCols) cursorLeftScreen = true;
}

std::string ScriptedTerminal::PollKey(int) { return keys.empty() ? "" : ReadKey(); }

std::string ScriptedTerminal::ReadKey() {
  if (keys.empty()) throw ScriptExhausted{};
  // Runs before the key is taken, so the callback still finds it at the front of keys.
  if (onRead) onRead();
  std::string k = keys.front();
  keys.pop_front();
  ++keysRead;
  return k;
}
