// mciSendString: splits the command string, finds or opens the device, and hands the
// command to it.
#include "platform/mci/mci_device.h"

#include <win16/user.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace platform::mci {
namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char holds for bytes above 0x7F.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Compares whole words without regard to case; verbs, keywords, aliases and device names all meet
// here or through Lower.
bool SameWord(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// One entry of the table of open devices. It owns the device, so erasing the entry closes the
// device unless the pointer was moved out first.
struct OpenDevice {
  UINT id = 0;
  std::string name;  // the alias, or the device word of the open command
  std::unique_ptr<Device> device;
};

// The registered types and the open devices, shared by all the calls below. Ids start at 1 because
// mciGetDeviceID answers 0 for "no such device".
struct State {
  std::map<std::string, DeviceType> types;  // by lower-case name
  std::vector<OpenDevice> open;             // in the order they were opened
  UINT nextId = 1;
};

// Built on first use, so a device type can be registered from a static initializer in another file
// without depending on initialization order.
State& S() {
  static State state;
  return state;
}

// The pointer leads into the vector, so it holds only until a device is opened or closed.
OpenDevice* FindOpen(std::string_view name) {
  for (OpenDevice& d : S().open) {
    if (SameWord(d.name, name)) return &d;
  }
  return nullptr;
}

// Splits at blanks and tabs; a double-quoted word may hold blanks.
DWORD SplitWords(std::string_view text, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // A quote opens a quoted word only at the start of a word. "my song.wav" in quotes gives one
    // word without them, and a pair of quotes with nothing between gives an empty word, which
    // still counts.
    if (c == '"') {
      const size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) return MCIERR_NO_CLOSING_QUOTE;
      words.emplace_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    words.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return 0;
}

// The second word is the device whatever the verb. For "open a.wav alias x wait" the result is
// verb "open", device "a.wav", words {"alias", "x"} and wait set. A null text is treated like an
// empty one.
DWORD Parse(LPCSTR text, HWND callback, Command& out) {
  std::vector<std::string> words;
  if (DWORD err = SplitWords(text ? text : "", words)) return err;
  if (words.empty()) return MCIERR_MISSING_COMMAND_STRING;
  if (words.size() < 2) return MCIERR_MISSING_DEVICE_NAME;
  out.verb = Lower(words[0]);
  out.device = words[1];
  out.callback = callback;
  // The flags may stand anywhere after the device and do not reach words, so the commands see only
  // their own arguments.
  for (size_t i = 2; i < words.size(); ++i) {
    if (SameWord(words[i], "notify")) {
      out.notify = true;
    } else if (SameWord(words[i], "wait")) {
      out.wait = true;
    } else {
      out.words.push_back(words[i]);
    }
  }
  return 0;
}

// Returns the first type, in order of name, that lists the extension, or null. Extensions are held
// in lower case without the dot.
const DeviceType* TypeByExtension(const std::string& element) {
  const size_t dot = element.rfind('.');
  // A dot before the last separator belongs to a folder: "C:\my.dir\song" has no extension, while
  // "C:\my.dir\song.wav" has "wav".
  const size_t slash = element.find_last_of("\\/:");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  const std::string ext = Lower(element.substr(dot + 1));
  for (const auto& [name, type] : S().types) {
    if (std::find(type.extensions.begin(), type.extensions.end(), ext) != type.extensions.end())
      return &type;
  }
  return nullptr;
}

// open DEVICE [type TYPE] [alias NAME] ...: DEVICE is a device type, a file (its type
// from "type" or its extension), "TYPE!FILE", or "new" (a device without a file,
// which needs an alias).
DWORD OpenCommand(Command& c, Reply& reply) {
  std::string element;
  const DeviceType* type = nullptr;
  // "type" and "alias" take the word after them (which may itself read "type").
  std::optional<std::string> typeName, alias;
  for (size_t i = 0; i < c.words.size(); ++i) {
    // The slot is the option to fill, or null for a word that is neither keyword; such words are
    // left for the device to read in Open.
    std::optional<std::string>* slot = SameWord(c.words[i], "type")    ? &typeName
                                       : SameWord(c.words[i], "alias") ? &alias
                                                                       : nullptr;
    if (!slot) continue;
    if (i + 1 >= c.words.size()) return MCIERR_MISSING_STRING_ARGUMENT;
    if (*slot) return MCIERR_DUPLICATE_FLAGS;
    *slot = c.words[++i];
  }
  auto findType = [](const std::string& name) -> const DeviceType* {
    auto it = S().types.find(Lower(name));
    return it == S().types.end() ? nullptr : &it->second;
  };
  // For "TYPE!FILE" the part before the first '!' must be a registered type and the part after it
  // must not be empty.
  if (const size_t bang = c.device.find('!'); bang != std::string::npos) {
    type = findType(c.device.substr(0, bang));
    element = c.device.substr(bang + 1);
    if (!type) return MCIERR_INVALID_DEVICE_NAME;
    if (element.empty()) return MCIERR_FILENAME_REQUIRED;
  } else if (typeName) {
    type = findType(*typeName);
    if (!type) return MCIERR_INVALID_DEVICE_NAME;
    if (!SameWord(c.device, "new")) element = c.device;
  } else if ((type = findType(c.device))) {
    // the device type alone
  } else {
    // Reached only when no type was given and the word is not itself a type name, so a type name
    // wins over a file of the same name.
    if (SameWord(c.device, "new")) return MCIERR_DEVICE_TYPE_REQUIRED;
    type = TypeByExtension(c.device);
    if (!type) {
      // A word without a dot is reported as an unknown device, one with a dot as a file whose
      // extension no type claims.
      return c.device.find('.') == std::string::npos ? MCIERR_INVALID_DEVICE_NAME
                                                     : MCIERR_EXTENSION_NOT_FOUND;
    }
    element = c.device;
  }
  if (SameWord(c.device, "new") && !alias) return MCIERR_NEW_REQUIRES_ALIAS;
  // Without an alias the device word is the name in full, so a device opened as "TYPE!FILE" must
  // be addressed by that same text later. "all" is refused because close reads it as every device.
  const std::string name = alias ? *alias : c.device;
  if (SameWord(name, "all")) return MCIERR_CANNOT_USE_ALL;
  if (FindOpen(name)) return alias ? MCIERR_DUPLICATE_ALIAS : MCIERR_DEVICE_OPEN;

  std::unique_ptr<Device> device = type->make ? type->make() : nullptr;
  if (!device) return MCIERR_CANNOT_LOAD_DRIVER;
  // The id goes into the command before Open so that the device can learn it. The counter moves on
  // only after success, so a failed open uses up no id.
  c.deviceId = S().nextId;
  if (DWORD err = device->Open(element, c)) return err;
  S().nextId++;
  // The device enters the table only once Open has worked; on an error the unique_ptr deletes it
  // and the table is unchanged.
  S().open.push_back(OpenDevice{c.deviceId, name, std::move(device)});
  reply.text = std::to_string(c.deviceId);
  return 0;
}

DWORD CloseCommand(Command& c) {
  State& s = S();
  if (SameWord(c.device, "all")) {
    CloseAllDevices();
    return 0;
  }
  auto it = std::find_if(s.open.begin(), s.open.end(),
                         [&](const OpenDevice& d) { return SameWord(d.name, c.device); });
  if (it == s.open.end()) return MCIERR_INVALID_DEVICE_NAME;
  // Kept in the command because the entry is about to go and mciSendString still needs the id for
  // the notification.
  c.deviceId = it->id;
  // The device goes out of the table before it is deleted: a device that sends
  // commands while it closes finds itself gone.
  std::unique_ptr<Device> device = std::move(it->device);
  s.open.erase(it);
  device.reset();
  return 0;
}

// open and close change the table and are handled here; every other verb goes to a device that is
// already open. The id is stored first, for the device and for the notification.
DWORD Dispatch(Command& c, Reply& reply) {
  if (c.verb == "open") return OpenCommand(c, reply);
  if (c.verb == "close") return CloseCommand(c);
  if (SameWord(c.device, "all")) return MCIERR_CANNOT_USE_ALL;
  OpenDevice* d = FindOpen(c.device);
  if (!d) return MCIERR_INVALID_DEVICE_NAME;
  c.deviceId = d->id;
  return d->device->Execute(c, reply);
}

}  // namespace

bool Command::Has(std::string_view keyword) const {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return SameWord(w, keyword); });
}

// The first match wins. The loop stops before the last word, so a keyword with nothing after it
// gives no value.
std::optional<std::string> Command::ValueOf(std::string_view keyword) const {
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (SameWord(words[i], keyword)) return words[i + 1];
  }
  return std::nullopt;
}

// A second registration under the same name, in any case, replaces the first. The extensions are
// lowered here because TypeByExtension compares them directly.
void RegisterDeviceType(DeviceType type) {
  std::string key = Lower(type.name);
  for (std::string& e : type.extensions) e = Lower(e);
  S().types[key] = std::move(type);
}

// Devices already open are not touched: their entries hold no link to the type.
void UnregisterDeviceType(const std::string& name) { S().types.erase(Lower(name)); }

void CloseAllDevices() {
  // Newest first; each leaves the table before it is deleted.
  while (!S().open.empty()) {
    // The table is read afresh on each turn, since deleting a device may itself change it.
    std::unique_ptr<Device> device = std::move(S().open.back().device);
    S().open.pop_back();
    device.reset();
  }
}

void PostNotify(HWND callback, UINT flag, UINT deviceId) {
  if (callback) PostMessage(callback, MM_MCINOTIFY, WPARAM(flag), LPARAM(deviceId));
}

}  // namespace platform::mci

using namespace platform::mci;

// Runs one command from text to reply: Parse, Dispatch, then the notification and the copy of the
// reply text. The caller's buffer is emptied first, so a failed command leaves an empty string.
DWORD WINAPI mciSendString(LPCSTR lpstrCommand, LPSTR lpstrReturnString, UINT uReturnLength,
                           HWND hwndCallback) {
  if (lpstrReturnString && uReturnLength > 0) lpstrReturnString[0] = '\0';
  Command command;
  if (DWORD err = Parse(lpstrCommand, hwndCallback, command)) return err;
  Reply reply;
  if (DWORD err = Dispatch(command, reply)) return err;
  // Only a command that succeeded gets here. With notifyLater set, no message is posted at this
  // point.
  if (command.notify && !reply.notifyLater)
    PostNotify(command.callback, MCI_NOTIFY_SUCCESSFUL, command.deviceId);
  if (!lpstrReturnString || uReturnLength == 0) return 0;
  // One byte is kept for the terminator. A reply of "12" into a buffer of 2 gives "1" and
  // MCIERR_PARAM_OVERFLOW, although the command itself has been carried out.
  const size_t n = std::min<size_t>(reply.text.size(), uReturnLength - 1);
  std::memcpy(lpstrReturnString, reply.text.data(), n);
  lpstrReturnString[n] = '\0';
  return n < reply.text.size() ? MCIERR_PARAM_OVERFLOW : 0;
}

// Looks the name up as the commands do, by alias or device word, and gives 0 for a null or unknown
// name.
UINT WINAPI mciGetDeviceID(LPCSTR lpstrName) {
  if (!lpstrName) return 0;
  const OpenDevice* d = FindOpen(lpstrName);
  return d ? d->id : 0;
}
