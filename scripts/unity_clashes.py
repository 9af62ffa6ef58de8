#!/usr/bin/env python3
"""Lists the file-local names that two files of one batch of a batched build
define: in a batch the files share one translation unit, so a name private to
one file (anonymous namespace, static, a const at namespace scope, a using
declaration or alias, a type of the .cpp) meets its namesake from a file
before it. Same signatures fail to compile; different ones are overloads, and
a call can then pick the other file's function without a word. A macro that
one file defines and leaves defined reaches every file after it: it is listed
when a later file of the batch spells its name. A file-local name is also
listed when a header that only another file of the batch brings in declares
it where the file's lookup finds it (the global namespace, Sartorine, or a
namespace a using-directive of the batch opened before it); -v also lists
every using-directive that reaches a later file.

A test executable's files are checked together, in any order, whatever
their batches: the batches change with every file added, renamed or moved to
another batch size. GoogleTest's PrintTo overloads on different types are
let be. The executables' files are read from the build folder's
compile_commands.json, of a batched build or not (a batch stands for the
files it includes); the library's batches from the generated
unity_*_cxx.cxx files of a folder configured with -DVST_UNITY_BUILD=ON. The
last line says what was checked and how many clashes were found; exit status
1 when anything but the -v notes is listed.
Usage: scripts/unity_clashes.py [-v] BUILD_DIR"""
import glob
import json
import os
import re
import sys
from collections import defaultdict

TOKEN = re.compile(r'[A-Za-z_]\w*|\d[\w.\']*|::|->|"[^"\n]*"|\S')
IDENT_START = set('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_')
TYPE_KEYS = {'struct', 'class', 'union', 'enum'}
# Words that start a declaration without naming it.
SPECIFIERS = {'static', 'inline', 'constexpr', 'const', 'volatile', 'thread_local', 'mutable',
              'unsigned', 'signed', 'typename', 'virtual', 'explicit', 'friend', 'consteval',
              'constinit'}


# A comment, raw string, string or character literal; an unterminated one
# ends at its line's end (a comment at the file's).
LITERAL = re.compile(r'//[^\n]*|/\*[\s\S]*?(?:\*/|\Z)|R"([^(]*)\([\s\S]*?\)\1"'
                     r'|"(?:\\[\s\S]|[^"\\\n])*(?:"|\n|\Z)|\'(?:\\[\s\S]|[^\'\\\n])*(?:\'|\n|\Z)')


def blank_literal(m):
    text = m.group(0)
    if text.startswith('//'):
        return ''
    if text.startswith('/*'):
        return '\n' * text.count('\n')
    if text.startswith('R'):
        return '""' + '\n' * text[:-len(m.group(1)) - 2].count('\n')
    return '""' if text[0] == '"' else '0'


def strip(text):
    """Drops comments, string and character literals (strings become "",
    characters 0), keeping the lines."""
    return LITERAL.sub(blank_literal, text)


def preprocess(text):
    """Splits off the directives: the macros left defined at the end, the
    code lines, and the code as one string."""
    macros = {}
    code = []
    lines = text.split('\n')
    i = 0
    while i < len(lines):
        line = lines[i]
        while line.endswith('\\') and i + 1 < len(lines):
            i += 1
            line = line[:-1] + ' ' + lines[i]
        m = re.match(r'\s*#\s*(\w+)\s*(\w*)', line)
        if m:
            if m.group(1) == 'define' and m.group(2):
                macros[m.group(2)] = line.strip()
            elif m.group(1) == 'undef':
                macros.pop(m.group(2), None)
        else:
            code.append(line)
        i += 1
    return macros, '\n'.join(code)


def skip_group(toks, i, open_, close):
    """Index after the group that starts at toks[i] (an open_)."""
    depth = 0
    while i < len(toks):
        if toks[i] == open_:
            depth += 1
        elif toks[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def declared_name(decl):
    """(kind, name) that a namespace-scope declaration introduces, or None."""
    words = [t for t in decl if t not in SPECIFIERS]
    if not words:
        return None
    if words[0] == 'template':
        # Drop the template head.
        j, depth = 1, 0
        while j < len(words):
            if words[j] == '<':
                depth += 1
            elif words[j] == '>':
                depth -= 1
                if depth == 0:
                    break
            j += 1
        words = [t for t in words[j + 1:] if t not in SPECIFIERS]
        if not words:
            return None
    head = words[0]
    if head == 'using':
        if len(words) > 1 and words[1] == 'namespace':
            return ('using-directive', ''.join(words[2:]))
        if '=' in words:
            return ('alias ' + ' '.join(words[words.index('=') + 1:]), words[1])
        return ('using', ''.join(words[1:]))
    if head == 'typedef':
        names = [t for t in words if re.match(r'[A-Za-z_]\w*$', t)]
        return ('alias ' + ' '.join(words[1:-1]), names[-1]) if names else None
    if head in ('static_assert', 'extern', 'namespace', 'friend', 'asm'):
        return None
    if head in TYPE_KEYS:
        k = 1
        while k < len(words) and words[k] in ('class', 'struct', 'alignas'):
            k += 1
        if k < len(words) and re.match(r'[A-Za-z_]\w*$', words[k]):
            if k + 1 < len(words) and words[k + 1] == '::':
                return None
            return ('type', words[k])
        return None
    # The name is the identifier before the first "(", "=", "{" or "[" at
    # depth zero that is not part of a qualified name.
    depth = 0
    for j, t in enumerate(words):
        if t == '<':
            depth += 1
        elif t == '>' and depth:
            depth -= 1
        elif depth == 0 and t in ('(', '=', '{', '[', ';', ','):
            if j == 0:
                return None
            prev = words[j - 1]
            if j >= 2 and words[j - 2] == 'operator':
                return ('function', 'operator' + prev)
            if prev == 'operator':
                return None
            if j >= 2 and words[j - 2] in ('::', '.', '->', '~'):
                return None
            if not re.match(r'[A-Za-z_]\w*$', prev):
                if prev == ')' and t == '(' and 'operator' in words[:j]:
                    return ('function', 'operator()')
                return None
            if j == 1:
                # NAME(...) with nothing before it: a macro's invocation.
                return None
            return ('function' if t == '(' else 'variable', prev)
    return None


def file_locals(path, every=False):
    """The file's file-local names as {name: set of kinds}, its macros left
    defined, its using-directives and its identifiers."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text = strip(f.read())
    macros, code = preprocess(text)
    toks = TOKEN.findall(code)
    idents = {t for t in toks if t[0] in IDENT_START}
    names = defaultdict(set)
    directives = set()
    # Scope stack of namespace levels by name: '' for an anonymous one, None
    # for a linkage block.
    stack = []
    decl = []
    i = 0
    while i < len(toks):
        t = toks[i]
        if t == '}':
            if stack:
                stack.pop()
            decl = []
            i += 1
            continue
        if t == ';':
            note(decl, stack, names, directives, every)
            decl = []
            i += 1
            continue
        if t == '{':
            top = [x for x in decl]
            if top and top[0] == 'namespace':
                stack.append(''.join(top[1:]))
                decl = []
                i += 1
                continue
            if top[:2] == ['extern', '""']:
                stack.append(None)
                decl = []
                i += 1
                continue
            i = skip_group(toks, i, '{', '}')
            paren = paren_depth_zero(top)
            if '=' in paren or (top and top[0] == 'return'):
                decl.append('{')
                continue
            kind = declared_name(top)
            if any(w in TYPE_KEYS for w in paren) and '(' not in paren:
                # A type's body: "} name;" may still follow.
                note(top + [';'], stack, names, directives, every)
                decl = ['int']
                continue
            if '(' in paren:
                note(top + ['{'], stack, names, directives, every)
                decl = []
                continue
            decl.append('{')
            continue
        decl.append(t)
        i += 1
    return names, macros, directives, idents


def paren_depth_zero(decl):
    out, depth = [], 0
    for t in decl:
        if t in '([':
            if depth == 0:
                out.append(t)
            depth += 1
        elif t in ')]':
            depth -= 1
        elif depth == 0:
            out.append(t)
    return out


def later_declarators(decl, first):
    """The names a declaration's declarator list gives after its first one
    ("const Vector3 kWhite(1, 1, 1), kRed(1, 0, 0);"): each follows a comma
    outside brackets."""
    words = [t for t in decl if t not in SPECIFIERS]
    if first not in words:
        return []
    out = []
    depth = 0
    j = words.index(first) + 1
    while j < len(words):
        t = words[j]
        # A brace group is one '{' token here.
        if t in '([':
            depth += 1
        elif t in ')]':
            depth -= 1
        elif t == ',' and depth == 0:
            k = j + 1
            while k < len(words) and words[k] in ('*', '&', '&&'):
                k += 1
            if (k < len(words) and re.match(r'[A-Za-z_]\w*$', words[k]) and
                    (k + 1 == len(words) or words[k + 1] in ('(', '=', '{', '[', ',', ';'))):
                out.append(words[k])
            j = k
            continue
        j += 1
    return out


def note(decl, stack, names, directives, every=False):
    if not decl:
        return
    got = declared_name(decl)
    if not got:
        return
    kind, name = got
    if kind in ('variable', 'function'):
        for later in later_declarators(decl, name):
            note_one('variable', later, decl, stack, names, directives, every)
    note_one(kind, name, decl, stack, names, directives, every)


def printed_type(decl):
    """The first parameter's type of a PrintTo declaration, as written."""
    if 'PrintTo' not in decl or '(' not in decl[decl.index('PrintTo'):]:
        return ''
    start = decl.index('(', decl.index('PrintTo')) + 1
    param, depth = [], 0
    for t in decl[start:]:
        if t in '(<[':
            depth += 1
        elif t in ')>]':
            if depth == 0:
                break
            depth -= 1
        elif t == ',' and depth == 0:
            break
        param.append(t)
    # Without the parameter's name.
    if len(param) > 1 and re.match(r'[A-Za-z_]\w*$', param[-1]) and param[-2] in ('&', '*', '>'):
        param = param[:-1]
    return ' '.join(param)


def note_one(kind, name, decl, stack, names, directives, every):
    anon = '' in stack
    words = paren_depth_zero(decl)
    if kind == 'using-directive':
        directives.add(name)
        return
    if every:
        names[name].add('ns:' + '::'.join(x for x in stack if x))
        return
    if not anon:
        if kind == 'function' and 'static' not in words:
            return
        if kind == 'variable' and not ('static' in words or 'const' in words or
                                       'constexpr' in words) or 'inline' in words:
            return
    if kind == 'using':
        names[name.split('::')[-1]].add('using ' + name)
    elif kind == 'function' and name == 'PrintTo':
        names[name].add('printer of ' + printed_type(decl))
    else:
        names[name].add(kind)


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


class Headers:
    """The project's headers: what each declares at namespace scope and what
    each source reaches through its quoted includes."""

    def __init__(self, root):
        self.root = root
        self.dirs = [os.path.join(root, 'src'), os.path.join(root, 'tests')]
        self.declared = defaultdict(set)
        self.closure = {}
        for d in self.dirs:
            for path in glob.glob(os.path.join(d, '**', '*.h'), recursive=True):
                for name, kinds in file_locals(path, every=True)[0].items():
                    for k in kinds:
                        self.declared[name].add((os.path.realpath(path), k[3:]))

    def resolve(self, including, name):
        for base in [os.path.dirname(including)] + self.dirs:
            path = os.path.join(base, name)
            if os.path.isfile(path):
                return os.path.realpath(path)
        return None

    def reached(self, path):
        """The headers path includes, directly or not."""
        path = os.path.realpath(path)
        if path in self.closure:
            return self.closure[path]
        self.closure[path] = set()
        out = set()
        with open(path, encoding='utf-8', errors='replace') as f:
            for name in INCLUDE.findall(f.read()):
                header = self.resolve(path, name)
                if header:
                    out.add(header)
                    out |= self.reached(header)
        self.closure[path] = out
        return out


def batches(build):
    out = []
    for path in sorted(glob.glob(os.path.join(build, '**', 'Unity', 'unity_*_cxx.cxx'),
                                 recursive=True)):
        with open(path) as f:
            members = re.findall(r'#include "([^"]+)"', f.read())
        out.append((os.path.relpath(path, build), members))
    return out


def unity_target(batch):
    """The target a batch's file belongs to: its folder's NAME.dir."""
    m = re.search(r'([^/]+)\.dir/Unity/', batch)
    return m.group(1) if m else ''


def test_executables(build, root):
    """{test executable: its source files} from the build folder's compile
    commands, batched or not: a batch stands for the files it includes."""
    out = defaultdict(list)
    path = os.path.join(build, 'compile_commands.json')
    if not os.path.isfile(path):
        return out
    generated = os.path.realpath(build) + os.sep
    with open(path) as f:
        commands = json.load(f)
    for entry in commands:
        m = re.search(r'-o \S*?([A-Za-z0-9_]+_tests)\.dir/', entry.get('command', ''))
        if not m:
            continue
        source = os.path.join(entry.get('directory', ''), entry['file'])
        if re.search(r'unity_\d+_cxx\.cxx$', source):
            with open(source) as f:
                out[m.group(1)] += re.findall(r'#include "([^"]+)"', f.read())
        elif source.endswith('.cpp') and not os.path.realpath(source).startswith(generated):
            out[m.group(1)].append(source)
    return out


def check(label, members, ordered, root, cache, headers, verbose):
    """Prints what two files of members clash on and returns how many.
    ordered: members are one batch in its order (a macro reaches the files
    after it); otherwise any order may come, so a macro reaches every other
    file."""
    found = 0
    seen = defaultdict(list)
    left_macros = {}
    left_dirs = defaultdict(list)
    # What a file of the batch opens with a using-directive is looked up
    # in from there on, also in a name of an earlier file.
    opened = set()
    for path in members:
        if path not in cache:
            cache[path] = file_locals(path)
        opened |= cache[path][2]
    for path in members:
        names, macros, directives, idents = cache[path]
        rel = os.path.relpath(path, root)
        for name, kinds in names.items():
            # The same using-declaration or alias twice is harmless.
            if all(k.startswith(('using ', 'alias ')) for k in kinds) and all(
                    kinds == k for _, k in seen[name]):
                seen[name].append((rel, kinds))
                continue
            for other, okinds in seen[name]:
                # GoogleTest's printers of two types are overloads no call
                # of one file can take for the other's.
                if all(k.startswith('printer of ') for k in kinds | okinds) and not (
                        kinds & okinds):
                    continue
                found += 1
                print('%s: %s (%s) in %s and %s (%s)' % (label, name, '/'.join(sorted(okinds)),
                                                      other, rel, '/'.join(sorted(kinds))))
            seen[name].append((rel, kinds))
        if not ordered:
            left_macros = {}
            for other in members:
                if other != path:
                    for macro, line in cache[other][1].items():
                        left_macros[macro] = (os.path.relpath(other, root), line)
        for macro, (where, line) in left_macros.items():
            if macro in idents or macro in macros:
                if macros.get(macro) == line:
                    continue
                found += 1
                print('%s: macro %s of %s reaches %s' % (label, macro, where, rel))
        for d, wheres in left_dirs.items():
            if verbose and d not in directives:
                print('%s: using namespace %s of %s reaches %s' % (label, d, wheres[0], rel))
        # A name of the file that a header brought in by another file of
        # the batch declares too, and this file does not reach itself.
        own = headers.reached(path)
        for other in members:
            if other == path:
                continue
            for name in names:
                if any(k.startswith(('using ', 'alias ')) for k in names[name]):
                    continue
                for header, ns in headers.declared.get(name, ()):
                    seen_ns = ns in ('', 'Sartorine') or ns in opened
                    if seen_ns and header not in own and header in headers.reached(other):
                        found += 1
                        print('%s: %s of %s meets the one of %s (reached from %s)' % (
                            label, name, rel, os.path.relpath(header, root),
                            os.path.relpath(other, root)))
        if ordered:
            for macro, line in macros.items():
                left_macros[macro] = (rel, line)
        for d in directives:
            left_dirs[d].append(rel)
    return found


def main():
    args = sys.argv[1:]
    verbose = '-v' in args
    args = [a for a in args if a != '-v']
    if len(args) != 1:
        print(__doc__.split('Usage: ')[1], file=sys.stderr)
        return 2
    build = args[0]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    cache = {}
    headers = Headers(root)
    found = 0
    executables = test_executables(build, root)
    # A test executable's files are checked together whatever their
    # batches: a batch's list changes with every file added or renamed.
    other_batches = [(b, m) for b, m in batches(build) if unity_target(b) not in executables]
    for batch, members in other_batches:
        found += check(batch, members, True, root, cache, headers, verbose)
    for target in sorted(executables):
        found += check(target, executables[target], False, root, cache, headers, verbose)
    files = sum(len(m) for m in executables.values())
    if not executables and not other_batches:
        print('unity_clashes: %s holds no compile commands and no batches' % build,
              file=sys.stderr)
        return 2
    print('unity_clashes: %s in %d test executables (%d files) and %d other batches' % (
        'no clashes' if not found else '1 clash' if found == 1 else '%d clashes' % found,
        len(executables), files, len(other_batches)))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
