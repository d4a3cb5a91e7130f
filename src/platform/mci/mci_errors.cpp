// mciGetErrorString: a sentence for every MCIERR_ code the platform gives.
#include <win16/mmsystem.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Pairs one code with its sentence. The text points to a string literal, which lives as long as
// the program, so nothing is allocated or freed.
struct ErrorText {
  DWORD code;
  const char* text;
};

// Searched from the top by code, so the order of entries has no effect as long as each code
// appears once; a second entry with the same code would never be reached. Two codes may share a
// sentence, as the two for the file's folder do. A sentence may have any length, since the lookup
// cuts it to the caller's buffer. A code added to the platform needs a line here, or the lookup
// reports it as unknown.
constexpr ErrorText kErrors[] = {
    {MCIERR_INVALID_DEVICE_ID, "The device id is not that of an open device."},
    {MCIERR_UNRECOGNIZED_KEYWORD, "The command has a word the device does not know."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The device does not know this command."},
    {MCIERR_HARDWARE, "The device reports a hardware problem."},
    {MCIERR_INVALID_DEVICE_NAME, "No device of this name is installed or open."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory for this command."},
    {MCIERR_DEVICE_OPEN, "The device is already open under this name; use an alias."},
    {MCIERR_CANNOT_LOAD_DRIVER, "The device's driver could not be loaded."},
    {MCIERR_MISSING_COMMAND_STRING, "The command string is empty."},
    {MCIERR_PARAM_OVERFLOW, "The result does not fit in the buffer given."},
    {MCIERR_MISSING_STRING_ARGUMENT, "A word of the command needs a value after it."},
    {MCIERR_BAD_INTEGER, "A number in the command is not valid."},
    {MCIERR_PARSER_INTERNAL, "The command could not be read (internal error)."},
    {MCIERR_DRIVER_INTERNAL, "The device's driver failed (internal error)."},
    {MCIERR_MISSING_PARAMETER, "The command needs a value that is missing."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The device cannot carry out this command."},
    {MCIERR_FILE_NOT_FOUND, "The file cannot be found."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready."},
    {MCIERR_INTERNAL, "The media control interface failed (internal error)."},
    {MCIERR_DRIVER, "The device's driver reports an error."},
    {MCIERR_CANNOT_USE_ALL, "\"all\" cannot be used as a device name with this command."},
    {MCIERR_MULTIPLE, "Errors happened on several devices."},
    {MCIERR_EXTENSION_NOT_FOUND, "No device is installed for this file's extension."},
    {MCIERR_OUTOFRANGE, "A value of the command is out of range."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "The command's words cannot be used together."},
    {MCIERR_FILE_NOT_SAVED, "The file was not saved."},
    {MCIERR_DEVICE_TYPE_REQUIRED, "The command must name a device type."},
    {MCIERR_DEVICE_LOCKED, "The device is being closed; try again in a moment."},
    {MCIERR_DUPLICATE_ALIAS, "The alias is already in use."},
    {MCIERR_BAD_CONSTANT, "A value of the command is not one the device knows."},
    {MCIERR_MUST_USE_SHAREABLE, "The device is in use; open it as shareable."},
    {MCIERR_MISSING_DEVICE_NAME, "The command names no device."},
    {MCIERR_BAD_TIME_FORMAT, "The time format is not valid."},
    {MCIERR_NO_CLOSING_QUOTE, "A quoted word has no closing quote."},
    {MCIERR_DUPLICATE_FLAGS, "A word is given twice."},
    {MCIERR_INVALID_FILE, "The file is not in a form the device can play."},
    {MCIERR_NULL_PARAMETER_BLOCK, "The command came without its parameters."},
    {MCIERR_UNNAMED_RESOURCE, "A file name is needed to save an untitled file."},
    {MCIERR_NEW_REQUIRES_ALIAS, "Opening \"new\" needs an alias."},
    {MCIERR_NOTIFY_ON_AUTO_OPEN, "\"notify\" cannot be used on a device opened on the fly."},
    {MCIERR_NO_ELEMENT_ALLOWED, "This device does not take a file name."},
    {MCIERR_NONAPPLICABLE_FUNCTION, "The commands cannot be carried out in this order."},
    {MCIERR_ILLEGAL_FOR_AUTO_OPEN, "The command cannot be used on a device opened on the fly."},
    {MCIERR_FILENAME_REQUIRED, "The command needs a file name."},
    {MCIERR_EXTRA_CHARACTERS, "Text after a quoted word is not allowed."},
    {MCIERR_DEVICE_NOT_INSTALLED, "The device is not installed."},
    {MCIERR_GET_CD, "The folder of the file cannot be reached."},
    {MCIERR_SET_CD, "The folder of the file cannot be reached."},
    {MCIERR_SET_DRIVE, "The drive of the file cannot be reached."},
    {MCIERR_DEVICE_LENGTH, "The device or driver name is too long."},
    {MCIERR_DEVICE_ORD_LENGTH, "The device or driver name is too long."},
    {MCIERR_NO_INTEGER, "The command needs a number."},
    {MCIERR_NO_WINDOW, "There is no display window."},
    {MCIERR_CREATEWINDOW, "The display window could not be made."},
    {MCIERR_FILE_READ, "The file cannot be read."},
    {MCIERR_FILE_WRITE, "The file cannot be written."},
};

}  // namespace

// Finds the sentence for dwError and copies as much of it as fits. The result tells only whether
// the code is known: a sentence cut short still returns TRUE. uLength is the size of the buffer in
// bytes, terminator included.
BOOL WINAPI mciGetErrorString(DWORD dwError, LPSTR lpstrBuffer, UINT uLength) {
  // Done before the lookup, so that an unknown code leaves an empty string rather than the
  // buffer's old content. With no buffer or a length of zero, nothing may be written.
  if (lpstrBuffer && uLength > 0) lpstrBuffer[0] = '\0';
  // The whole value is compared, so a code with any extra bits set matches no entry.
  const ErrorText* e = std::find_if(std::begin(kErrors), std::end(kErrors),
                                    [&](const ErrorText& t) { return t.code == dwError; });
  if (e == std::end(kErrors)) return FALSE;
  // A known code succeeds even with nowhere to put the text, which lets a caller test a code by
  // passing no buffer. Returning here also keeps uLength - 1 below from wrapping round at zero.
  if (!lpstrBuffer || uLength == 0) return TRUE;
  // One byte is held back for the terminator. For "The device is not ready." (24 characters) and a
  // uLength of 11, n is 10 and the caller gets "The device"; with 25 or more the whole sentence
  // fits. The type is spelled out because strlen and uLength differ in type, and std::min needs
  // both the same.
  const size_t n = std::min<size_t>(std::strlen(e->text), uLength - 1);
  std::memcpy(lpstrBuffer, e->text, n);
  // memcpy took only the n characters, so the end must be set by hand; n is at most uLength - 1,
  // which keeps this write inside the buffer.
  lpstrBuffer[n] = '\0';
  return TRUE;
}
