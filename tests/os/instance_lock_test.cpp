// The single-instance guard between real processes: refusal, release on death,
// no inheritance, and one winner of a race.
#include "instance_lock.h"

#include <array>
#include <csignal>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veldran::test {
namespace {

bool Held(const InstanceLock& lock) {
  return lock.State() == InstanceLock::Outcome::Held;
}

// Unique to this test process and test, so the tests never meet a running game
// or each other.
std::string TestLockName() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  return "VDRNLCK-test-" + std::to_string(::getpid()) + "-" + info->name();
}

// Both ends close on destruction. Children read or write through these to
// line up with the parent instead of sleeping.
class Pipe {
 public:
  Pipe() {
    if (::pipe(fds_.data()) != 0) {
      ADD_FAILURE() << "pipe() failed";
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

 private:
  static void Close(int& fd) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
  std::array<int, 2> fds_{-1, -1};
};

// Blocks until the other side writes a byte or closes; false on close.
bool ReadByte(int fd, char& byte) {
  return ::read(fd, &byte, 1) == 1;
}

// Blocks until every writer of the pipe has closed it.
void WaitForEof(int fd) {
  char byte = 0;
  while (ReadByte(fd, byte)) {
  }
}

// Forks a child that runs body and exits without returning into the test
// runner.
template <typename Body>
pid_t Spawn(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  return pid;
}

bool ExitedNormally(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  const std::string name = TestLockName();
  {
    InstanceLock first(name);
    ASSERT_TRUE(Held(first)) << first.Error();
    EXPECT_TRUE(first.Error().empty());

    InstanceLock second(name);
    EXPECT_EQ(second.State(), InstanceLock::Outcome::TakenElsewhere);
    EXPECT_NE(second.Error().find("in use"), std::string::npos) << second.Error();

    InstanceLock other(name + "-other");
    EXPECT_TRUE(Held(other)) << other.Error();
  }
  InstanceLock again(name);
  EXPECT_TRUE(Held(again)) << again.Error();
}

// The address is a NUL, the name, a dot and the user id, in sun_path's 108
// bytes. A name one byte too long must be refused rather than cut short, or two
// long names could end up as the same lock.
TEST(InstanceLockTest, LongestNameFitsAndOneMoreIsRefused) {
  constexpr std::size_t kSunPathSize = sizeof(sockaddr_un{}.sun_path);
  const std::size_t fixed = 2 + std::to_string(::getuid()).size();
  std::string name = TestLockName();
  name.resize(kSunPathSize - fixed, 'x');
  {
    InstanceLock longest(name);
    EXPECT_TRUE(Held(longest)) << longest.Error();
  }
  // Not another copy: a lock that cannot be asked for says so, so the player
  // is not told that a copy runs when none does.
  InstanceLock too_long(name + "x");
  EXPECT_EQ(too_long.State(), InstanceLock::Outcome::Failed);
  EXPECT_FALSE(too_long.Error().empty());
}

TEST(InstanceLockTest, KilledHolderFreesTheNameAtOnce) {
  const std::string name = TestLockName();
  Pipe report;
  Pipe hold;  // never written: the child blocks on it until killed
  const pid_t child = Spawn([&] {
    InstanceLock lock(name);
    const char got = Held(lock) ? '1' : '0';
    if (::write(report.WriteEnd(), &got, 1) != 1) {
      ::_exit(1);
    }
    char byte = 0;
    (void)ReadByte(hold.ReadEnd(), byte);
  });
  ASSERT_GT(child, 0);
  report.CloseWrite();  // so a child that dies early shows as end of file
  char got = 0;
  ASSERT_TRUE(ReadByte(report.ReadEnd(), got));
  ASSERT_EQ(got, '1');

  EXPECT_FALSE(Held(InstanceLock(name)));
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  InstanceLock after(name);
  EXPECT_TRUE(Held(after)) << after.Error();
}

TEST(InstanceLockTest, ProgramStartedByTheHolderDoesNotInheritIt) {
  const std::string name = TestLockName();
  auto lock = std::make_unique<InstanceLock>(name);
  ASSERT_TRUE(Held(*lock)) << lock->Error();

  // Reaches end of file once the child has exec'd: the parent drops its write
  // end and the child's closes on exec.
  Pipe exec_done;
  ASSERT_EQ(::fcntl(exec_done.WriteEnd(), F_SETFD, FD_CLOEXEC), 0);
  Pipe cat_input;  // keeps cat running until the parent closes it
  const pid_t child = Spawn([&] {
    ::dup2(cat_input.ReadEnd(), STDIN_FILENO);
    cat_input.CloseRead();
    cat_input.CloseWrite();  // else cat would never see end of input
    ::execl("/bin/cat", "cat", static_cast<char*>(nullptr));
    ::_exit(127);
  });
  ASSERT_GT(child, 0);
  exec_done.CloseWrite();
  cat_input.CloseRead();
  WaitForEof(exec_done.ReadEnd());

  lock.reset();
  InstanceLock after(name);
  EXPECT_TRUE(Held(after)) << after.Error();

  cat_input.CloseWrite();
  EXPECT_TRUE(ExitedNormally(child));
}

// SDL forks its message boxes without an exec: such a child must not hold the
// name either, or a box left behind by a killed game keeps every start out.
TEST(InstanceLockTest, ChildForkedWithoutExecDoesNotHoldIt) {
  const std::string name = TestLockName();
  auto lock = std::make_unique<InstanceLock>(name);
  ASSERT_TRUE(Held(*lock)) << lock->Error();

  Pipe ready;
  Pipe hold;  // never written: the child blocks on it until the parent closes it
  const pid_t child = Spawn([&] {
    ready.CloseRead();
    hold.CloseWrite();
    ready.CloseWrite();  // tells the parent the child is up
    char byte = 0;
    (void)ReadByte(hold.ReadEnd(), byte);
  });
  ASSERT_GT(child, 0);
  ready.CloseWrite();
  hold.CloseRead();
  WaitForEof(ready.ReadEnd());

  lock.reset();
  InstanceLock after(name);
  EXPECT_TRUE(Held(after)) << after.Error();

  hold.CloseWrite();
  EXPECT_TRUE(ExitedNormally(child));
}

TEST(InstanceLockTest, ExactlyOneOfManyRacingProcessesGetsIt) {
  constexpr int kRacers = 8;
  const std::string name = TestLockName();
  Pipe start;    // closing the write end releases all racers at once
  Pipe results;  // each racer writes '1' or '0'
  Pipe release;  // the winner holds on until the losers have all tried

  std::vector<pid_t> racers;
  for (int i = 0; i < kRacers; ++i) {
    const pid_t pid = Spawn([&] {
      start.CloseWrite();
      release.CloseWrite();
      WaitForEof(start.ReadEnd());
      InstanceLock lock(name);
      const char got = Held(lock) ? '1' : '0';
      if (::write(results.WriteEnd(), &got, 1) != 1) {
        ::_exit(1);
      }
      WaitForEof(release.ReadEnd());
    });
    ASSERT_GT(pid, 0);
    racers.push_back(pid);
  }
  start.CloseWrite();
  results.CloseWrite();  // so racers that die early show as end of file

  int winners = 0;
  for (int i = 0; i < kRacers; ++i) {
    char got = 0;
    ASSERT_TRUE(ReadByte(results.ReadEnd(), got));
    winners += got == '1' ? 1 : 0;
  }
  EXPECT_EQ(winners, 1);

  release.CloseWrite();
  for (const pid_t pid : racers) {
    EXPECT_TRUE(ExitedNormally(pid));
  }
}

}  // namespace
}  // namespace veldran::test
