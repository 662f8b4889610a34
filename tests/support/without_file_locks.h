// A process on a file system without locks: from then on every `flock` of the process fails with ENOLCK, as on a
// network file system whose server offers none. For a child scenario only, since it can't be undone.
#pragma once

#include <cerrno>
#include <cstddef>
#include <iterator>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace TestSupport
{
#if defined(__x86_64__)
    inline constexpr unsigned this_architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    inline constexpr unsigned this_architecture = AUDIT_ARCH_AARCH64;
#else
#error "Name this architecture's audit number for the system call filter."
#endif

    // Installs a system call filter that answers `flock` with ENOLCK and lets every other call through (a call made
    // through another architecture's numbering ends the process, since its numbers mean other calls); true once
    // installed.
    [[nodiscard]] inline bool DenyFileLocks()
    {
        sock_filter program[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, this_architecture, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
        // Without new privileges, an unprivileged process may install a filter too.
        return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
    }
}
