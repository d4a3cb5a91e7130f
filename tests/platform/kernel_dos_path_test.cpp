// The DOS namespace: drive map, case-insensitive resolution, the current drive and
// folder, host paths to DOS paths and back, and the temporary drive.
#include "kernel_test_support.h"

#include "platform/kernel/dos_path.h"
#include "platform/kernel/drive_map.h"

#include <win16/kernel.h>

#include <fcntl.h>
#include <sys/file.h>

#include <vector>

namespace {

using kerneltest::Exists;
using kerneltest::MakeDir;
using kerneltest::WriteFile;
using platform::dos::PathError;

class DosPathTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    MakeDir(root_ + "/c/Cards");
    MakeDir(root_ + "/c/Cards/Sub");
    WriteFile(root_ + "/c/Cards/Happy.ZNA", "card");
    // Two spellings of one name: the exact one wins, else the first in byte order.
    MakeDir(root_ + "/c/Data");
    MakeDir(root_ + "/c/DATA");
    WriteFile(root_ + "/c/Data/which", "Data");
    WriteFile(root_ + "/c/DATA/which", "DATA");
  }
};

TEST_F(DosPathTest, ResolvesEveryComponentWithoutRegardToCase) {
  Start();
  struct Case {
    const char* dos;
    const char* host;  // below root_
    bool exists;
  } cases[] = {
      {"C:\\CARDS\\HAPPY.ZNA", "/c/Cards/Happy.ZNA", true},
      {"c:/cards/happy.zna", "/c/Cards/Happy.ZNA", true},
      {"C:\\Cards\\.\\Sub\\..\\happy.Zna", "/c/Cards/Happy.ZNA", true},
      {"C:\\cards\\NEW.TXT", "/c/Cards/NEW.TXT", false},  // a new file keeps its spelling
      {"C:\\Data\\which", "/c/Data/which", true},
      {"C:\\DATA\\which", "/c/DATA/which", true},
      {"C:\\data\\which", "/c/DATA/which", true},
      {"C:\\", "/c", true},
      {"d:", "/d", true},
  };
  for (const Case& c : cases) {
    platform::dos::HostFile f;
    ASSERT_EQ(platform::dos::DosToHost(c.dos, f), PathError::None) << c.dos;
    EXPECT_EQ(f.path, root_ + c.host) << c.dos;
    EXPECT_EQ(f.exists, c.exists) << c.dos;
  }
}

TEST_F(DosPathTest, RefusesBadPathsClearly) {
  Start();
  struct Case {
    std::string dos;
    PathError error;
  } cases[] = {
      {"", PathError::InvalidName},
      {"Q:\\FILE.TXT", PathError::InvalidDrive},
      {"C:\\NOPE\\FILE.TXT", PathError::PathNotFound},
      {"C:\\Cards\\Happy.ZNA\\inside", PathError::PathNotFound},  // a file is no folder
      {"C:\\..\\etc\\passwd", PathError::PathNotFound},
      {"C:\\Cards\\..\\..\\x", PathError::PathNotFound},
      {"C:\\a*b", PathError::InvalidName},
      {"C:\\a?b", PathError::InvalidName},
      {"C:\\a|b", PathError::InvalidName},
      {"C:\\a\"b", PathError::InvalidName},
      {"C:\\a<b>", PathError::InvalidName},
      {"C:\\a:b", PathError::InvalidName},
      {"C:\\tab\there", PathError::InvalidName},
      {std::string("C:\\nul\0x", 8), PathError::InvalidName},
      {"C:\\...", PathError::InvalidName},
      {"\\\\server\\share\\x", PathError::InvalidName},
  };
  for (const Case& c : cases) {
    platform::dos::HostFile f;
    EXPECT_EQ(platform::dos::DosToHost(c.dos, f), c.error) << c.dos;
  }
}

TEST_F(DosPathTest, CurrentDriveAndFolderComeFromTheWorkingDirectory) {
  Start();
  kerneltest::ScopedCwd in(root_ + "/c/Cards/Sub");
  EXPECT_EQ(platform::dos::CurrentDrive(), 'C');
  EXPECT_EQ(DosGetCurrentDrive(), 2);
  char folder[64];
  ASSERT_EQ(DosGetCurrentDirectory(2, folder, sizeof folder), 0u);
  EXPECT_STREQ(folder, "\\Cards\\Sub");
  ASSERT_EQ(DosGetCurrentDirectory(3, folder, sizeof folder), 0u);  // D: stands at its root
  EXPECT_STREQ(folder, "\\");
  EXPECT_EQ(DosGetCurrentDirectory(2, folder, 5), UINT(DOSERR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(DosGetCurrentDirectory(16, folder, sizeof folder), UINT(DOSERR_INVALID_DRIVE));

  struct Case {
    const char* relative;
    const char* full;
  } cases[] = {
      {"A.TXT", "C:\\Cards\\Sub\\A.TXT"}, {"..\\A.TXT", "C:\\Cards\\A.TXT"},
      {"\\A.TXT", "C:\\A.TXT"},           {"D:A.TXT", "D:\\A.TXT"},
      {"./x/../B", "C:\\Cards\\Sub\\B"},  {"c:\\Cards", "C:\\Cards"},
  };
  for (const Case& c : cases) {
    std::string full;
    ASSERT_TRUE(platform::dos::FullDosPath(c.relative, full)) << c.relative;
    EXPECT_EQ(full, c.full) << c.relative;
  }
}

TEST_F(DosPathTest, TheLongestDriveFolderNamesTheHostPath) {
  auto o = BaseOptions();
  o.drives.push_back({'E', root_ + "/c/Cards", false});  // a drive inside C:
  Start(o);
  struct Case {
    std::string host;
    const char* dos;
  } cases[] = {
      {root_ + "/c/Cards/Sub/x.zna", "E:\\Sub\\x.zna"},
      {root_ + "/c/Data", "C:\\Data"},
      {root_ + "/c", "C:\\"},
      {root_ + "/cx/y", nullptr},  // only a string prefix of C:
      {"/usr/share", "Z:\\usr\\share"},
      {"/", "Z:\\"},
  };
  for (const Case& c : cases) {
    std::string dos;
    bool ok = platform::dos::HostToDos(c.host, dos);
    if (c.dos) {
      ASSERT_TRUE(ok) << c.host;
      EXPECT_EQ(dos, c.dos) << c.host;
    } else {
      EXPECT_TRUE(ok && dos[0] == 'Z') << c.host << " -> " << dos;
    }
  }
  kerneltest::ScopedCwd in(root_ + "/c/Cards/Sub");
  EXPECT_EQ(platform::dos::CurrentDrive(), 'E');
  std::string dos;
  ASSERT_TRUE(platform::dos::HostToDos("../Happy.ZNA", dos));  // relative to the host cwd
  EXPECT_EQ(dos, "E:\\Happy.ZNA");
}

TEST_F(DosPathTest, HostPathsOutsideEveryDriveOrWithForeignCharactersFail) {
  auto o = BaseOptions();
  o.drives.push_back({'Z', root_ + "/d", false});  // no drive for the host root any more
  Start(o);
  WriteFile(root_ + "/c/back\\slash", "x");
  for (std::string host : {std::string("/usr/bin"), root_ + "/c/back\\slash", root_ + "/c/a:b",
                           root_ + "/c/star*", std::string("")}) {
    std::string dos;
    EXPECT_FALSE(platform::dos::HostToDos(host, dos)) << host << " -> " << dos;
  }
  // The host working directory outside every drive: the root of C: stands in.
  kerneltest::ScopedCwd out("/usr");
  EXPECT_EQ(platform::dos::CurrentDrive(), 'C');
  EXPECT_EQ(platform::dos::CurrentFolder('C'), "\\");
}

TEST_F(DosPathTest, HostAndDosPathsTurnIntoEachOther) {
  Start();
  std::string dos;
  ASSERT_TRUE(platform::dos::HostToDos(root_ + "/c/Cards/Happy.ZNA", dos));
  EXPECT_EQ(dos, "C:\\Cards\\Happy.ZNA");
  platform::dos::HostFile back;
  ASSERT_EQ(platform::dos::DosToHost(dos, back), PathError::None);
  EXPECT_EQ(back.path, root_ + "/c/Cards/Happy.ZNA");

  struct Case {
    std::string arg;
    const char* dos;
  } args[] = {
      {"Cards/Happy.ZNA", "C:\\Cards\\Happy.ZNA"},  // a host path, relative
      {"Cards\\Happy.ZNA", "C:\\Cards\\Happy.ZNA"},  // a backslash makes it DOS
      {"d:\\x.zna", "D:\\x.zna"},
      {root_ + "/d/y.zna", "D:\\y.zna"},
  };
  for (const Case& c : args) {
    ASSERT_TRUE(platform::dos::ArgumentToDos(c.arg, dos)) << c.arg;
    EXPECT_EQ(dos, c.dos) << c.arg;
  }
}

TEST_F(DosPathTest, DefaultMapComesFromTheHomeAndDataFolders) {
  std::string home = root_ + "/home", data = root_ + "/data";
  MakeDir(home);
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* oldData = std::getenv("XDG_DATA_HOME");
  std::string oldDataValue = oldData ? oldData : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  Start(platform::Options());
  struct Case {
    char letter;
    std::string root;
    UINT type;
  } cases[] = {
      {'Z', "/", DRIVE_FIXED},
      {'C', home, DRIVE_FIXED},
      {'A', data + "/mirabel/floppy", DRIVE_REMOVABLE},
  };
  for (const Case& c : cases) {
    platform::dos::Drive d;
    ASSERT_TRUE(platform::dos::Drives().Get(c.letter, d)) << c.letter;
    EXPECT_EQ(d.root, c.root) << c.letter;
    EXPECT_EQ(GetDriveType(c.letter - 'A'), c.type) << c.letter;
  }
  EXPECT_TRUE(Exists(data + "/mirabel/floppy"));  // the floppy drive has its disk
  EXPECT_EQ(GetDriveType('Q' - 'A'), 0u);
  EXPECT_EQ(GetDriveType(-1), 0u);
  EXPECT_EQ(GetDriveType(26), 0u);
  setenv("HOME", oldHome.c_str(), 1);
  if (oldData) setenv("XDG_DATA_HOME", oldDataValue.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

TEST_F(DosPathTest, DriveOptionsReplaceLettersAndMarkRemovableOnes) {
  auto o = BaseOptions();
  o.drives.push_back({'A', root_ + "/no-disk", true});  // an empty removable drive is fine
  o.drives.push_back({'C', root_ + "/d", false});
  Start(o);
  EXPECT_EQ(GetDriveType(0), UINT(DRIVE_REMOVABLE));
  platform::dos::HostFile f;
  EXPECT_EQ(platform::dos::DosToHost("A:\\X", f), PathError::PathNotFound);  // no disk
  ASSERT_EQ(platform::dos::DosToHost("C:\\", f), PathError::None);
  EXPECT_EQ(f.path, root_ + "/d");

  std::string error;
  auto bad = BaseOptions();
  bad.drives.push_back({'F', root_ + "/missing", false});
  EXPECT_FALSE(platform::InitializeKernel(bad, error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST_F(DosPathTest, TheTemporaryDriveIsPrivateAndGoesAtTheEnd) {
  Start();
  EXPECT_EQ(GetTempDrive(0), BYTE('T'));
  EXPECT_EQ(GetDriveType('T' - 'A'), UINT(DRIVE_FIXED));
  platform::dos::HostFile t;
  ASSERT_EQ(platform::dos::DosToHost("T:\\", t), PathError::None);
  EXPECT_EQ(t.path.rfind(root_ + "/tmp/", 0), 0u) << t.path;  // made under TMPDIR
  struct stat st;
  ASSERT_EQ(stat(t.path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  HFILE f = _lcreat("T:\\TEMPPREV.CRD", 0);
  ASSERT_NE(f, HFILE_ERROR);
  _lclose(f);
  DOSFINDDATA fd;
  ASSERT_EQ(DosFindFirst("T:\\*.*", 0, &fd), 0u);  // the folder's lock file never shows
  EXPECT_STREQ(fd.name, "TEMPPREV.CRD");
  EXPECT_EQ(DosFindNext(&fd), UINT(DOSERR_NO_MORE_FILES));
  MakeDir(t.path + "/nested");
  EXPECT_TRUE(Exists(t.path + "/TEMPPREV.CRD"));
  platform::ShutdownKernel();
  EXPECT_FALSE(Exists(t.path));
}

TEST_F(DosPathTest, TemporaryFoldersLeftByKilledProcessesAreRemoved) {
  auto folder = [&](const char* name, mode_t mode, bool lockFile) {
    std::string path = root_ + "/tmp/" + name;
    MakeDir(path);
    chmod(path.c_str(), mode);
    if (lockFile) WriteFile(path + "/.mirabel-lock", "");
    WriteFile(path + "/TEMPPREV.CRD", "left");
    return path;
  };
  std::string stale = folder("mirabel-t-stale1", 0700, true);
  std::string alive = folder("mirabel-t-alive1", 0700, true);
  std::string making = folder("mirabel-t-new123", 0700, false);  // no lock file yet
  std::string shared = folder("mirabel-t-open12", 0755, true);   // not a private folder
  std::string other = folder("other-XXXX", 0700, true);
  int held = open((alive + "/.mirabel-lock").c_str(), O_RDONLY);  // its process still runs
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  Start();
  EXPECT_FALSE(Exists(stale));
  for (const std::string& kept : {alive, making, shared, other}) EXPECT_TRUE(Exists(kept)) << kept;
  // This process's own folder holds its lock: another process would leave it alone.
  std::string mine = platform::dos::Drives().OwnedTempFolder();
  int probe = open((mine + "/.mirabel-lock").c_str(), O_RDONLY);
  ASSERT_GE(probe, 0);
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0);
  close(probe);
  close(held);
}

TEST_F(DosPathTest, ChildrenGetTheMapAndKeepTheirParentsTemporaryFolder) {
  auto o = BaseOptions();
  o.drives.push_back({'R', root_ + "/semi;colon%", true});
  MakeDir(root_ + "/semi;colon%");
  Start(o);
  std::string encoded = platform::dos::Drives().Encode();
  std::vector<platform::dos::Drive> parent = platform::dos::Drives().All();
  std::string temp = platform::dos::Drives().OwnedTempFolder();
  ASSERT_FALSE(temp.empty());

  // What a child builds from the variable: the same drives, and T: is not its own.
  std::vector<platform::dos::Drive> decoded = platform::dos::DriveMap::Decode(encoded);
  ASSERT_EQ(decoded.size(), parent.size());
  for (size_t i = 0; i < parent.size(); ++i) {
    EXPECT_EQ(decoded[i].letter, parent[i].letter);
    EXPECT_EQ(decoded[i].root, parent[i].root);
    EXPECT_EQ(decoded[i].removable, parent[i].removable);
    EXPECT_EQ(decoded[i].temporary, parent[i].temporary);
  }
  platform::dos::DriveMap child;
  setenv(platform::kernel::kDrivesEnv, encoded.c_str(), 1);
  std::string error;
  ASSERT_TRUE(child.Build({}, error)) << error;
  unsetenv(platform::kernel::kDrivesEnv);
  platform::dos::Drive t;
  ASSERT_TRUE(child.Get('T', t));
  EXPECT_EQ(t.root, temp);
  EXPECT_TRUE(child.OwnedTempFolder().empty());
  child.Clear();
  EXPECT_TRUE(Exists(temp));  // the child's end leaves the parent's folder alone

  // A handed-down T: folder that others may enter is not used.
  std::string open = root_ + "/open";
  MakeDir(open);
  chmod(open.c_str(), 0755);
  std::string variable = "Tt:" + open;
  setenv(platform::kernel::kDrivesEnv, variable.c_str(), 1);
  ASSERT_TRUE(child.Build({}, error));
  unsetenv(platform::kernel::kDrivesEnv);
  ASSERT_TRUE(child.Get('T', t));
  EXPECT_NE(t.root, open);
  EXPECT_EQ(child.OwnedTempFolder(), t.root);
  child.Clear();
  EXPECT_FALSE(Exists(t.root));
}

}  // namespace

namespace {

// Host names are UTF-8, DOS names Windows-1252: a name with accents reads, lists and
// is made under its code-page spelling; a host name with no such spelling is left out
// of listings and has no DOS path.
TEST_F(DosPathTest, HostNamesAreUtf8AndDosNamesWindows1252) {
  Start();
  MakeDir(root_ + "/c/F\xC3\xAAte");                // "Fête"
  WriteFile(root_ + "/c/F\xC3\xAAte/Caf\xC3\xA9.ZNA", "card");  // "Café.ZNA"
  WriteFile(root_ + "/c/F\xC3\xAAte/\xE6\x97\xA5.ZNA", "card");  // a CJK name: no 1252 form
  WriteFile(root_ + "/c/F\xC3\xAAte/bad\xFF.ZNA", "card");       // no UTF-8 at all
  WriteFile(root_ + "/c/F\xC3\xAAte/\xE2\x82\xAC.ZNA", "card");  // "€.ZNA": 0x80 in 1252

  platform::dos::HostFile f;
  ASSERT_EQ(platform::dos::DosToHost("C:\\F\xEAte\\caf\xE9.zna", f), PathError::None);
  EXPECT_TRUE(f.exists);
  EXPECT_EQ(f.path, root_ + "/c/F\xC3\xAAte/Caf\xC3\xA9.ZNA");
  // A new file gets the UTF-8 spelling of its name.
  ASSERT_EQ(platform::dos::DosToHost("C:\\F\xEAte\\No\xEBl.txt", f), PathError::None);
  EXPECT_FALSE(f.exists);
  EXPECT_EQ(f.path, root_ + "/c/F\xC3\xAAte/No\xC3\xABl.txt");

  std::vector<std::string> names;
  DOSFINDDATA fd;
  for (UINT rc = DosFindFirst("C:\\F\xEAte\\*.ZNA", 0, &fd); rc == 0; rc = DosFindNext(&fd))
    names.push_back(fd.name);
  DosFindClose(&fd);
  EXPECT_EQ(names, (std::vector<std::string>{"Caf\xE9.ZNA", "\x80.ZNA"}));

  std::string dos;
  ASSERT_TRUE(platform::dos::HostToDos(root_ + "/c/F\xC3\xAAte/Caf\xC3\xA9.ZNA", dos));
  EXPECT_EQ(dos, "C:\\F\xEAte\\Caf\xE9.ZNA");
  EXPECT_FALSE(platform::dos::HostToDos(root_ + "/c/F\xC3\xAAte/\xE6\x97\xA5.ZNA", dos));
  EXPECT_FALSE(platform::dos::HostToDos(root_ + "/c/F\xC3\xAAte/bad\xFF.ZNA", dos));

  // The working directory in an accented folder is the current folder in its DOS form.
  kerneltest::ScopedCwd in(root_ + "/c/F\xC3\xAAte");
  EXPECT_EQ(platform::dos::CurrentFolder('C'), "\\F\xEAte");
}

}  // namespace
