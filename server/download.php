<?php
// download.php: the launcher's batch endpoint for small files.
//
// Request: POST, application/x-www-form-urlencoded, one field "files" holding the bzip2 form of
// the requested names joined by "*". The names are paths as files.xml writes them (backslash
// separators) followed by ".bz2".
// Answer: the requested .bz2 files back to back, in request order. At the first name that is not
// a file of the content folder the answer ends with "Missing " and that name (status 200: the
// files before it are already on their way). A request that is not of this form gets status 400
// (405 for another method, 413 for a body over 16 MiB) and a line of plain text saying why.
//
// The content folder is the folder of this script, or the one that the web server names in the
// CONTENT_ROOT parameter (nginx: fastcgi_param CONTENT_ROOT /srv/patch;). Nothing outside it is
// ever read: names with "..", "." or empty components and absolute names are refused, and every
// file is opened first (without waiting, so that a FIFO never holds a worker) and then checked to
// be a regular file whose path, as the kernel holds it for the open file (/proc/self/fd), lies
// below the folder (symbolic links inside it are followed). Names are matched byte for byte: on
// Linux a name in other letter case is missing. A batch naming a file twice, or more names than a
// batch can hold, is refused before anything is sent.
//
// patch-server answers the same requests with the same bytes; keep the two in step
// (tools/patch-server/batch_request.cpp and batch_stream.cpp).
//
// Needs the bz2 extension (Debian: php8.2-bz2), post_max_size = 16M and memory_limit of at least
// 256M (a batch of the most names keeps a set of them to find repeats).

declare(strict_types=1);

const LONGEST_BODY = 16 * 1024 * 1024;
// The decompressed name list may not grow beyond this: it bounds a bzip2 bomb.
const LONGEST_LIST = 16 * 1024 * 1024;
// The most names one batch can need: the launcher ends a batch with the entry that takes the
// summed .bz2 sizes past 18 MiB, and no .bz2 that publish writes is below 14 bytes.
const MOST_NAMES = 1348170;  // 18 MiB / 14, rounded down, + 1
const PIECE_BYTES = 256 * 1024;

function refuse(int $status, string $text): void
{
    http_response_code($status);
    header('Content-Type: text/plain; charset=utf-8');
    echo $text, "\n";
    exit;
}

function content_root(): string
{
    $configured = $_SERVER['CONTENT_ROOT'] ?? '';
    $root = realpath($configured !== '' ? $configured : __DIR__);
    if ($root === false || !is_dir($root)) {
        refuse(500, 'Server error: the content folder does not exist');
    }
    return $root;
}

function check_request(): string
{
    if (($_SERVER['REQUEST_METHOD'] ?? '') !== 'POST') {
        refuse(405, 'Method not allowed: download.php takes a POST');
    }
    if (!str_starts_with($_SERVER['CONTENT_TYPE'] ?? '', 'application/x-www-form-urlencoded')) {
        refuse(400, 'Bad request: send the form as application/x-www-form-urlencoded');
    }
    if ((int)($_SERVER['CONTENT_LENGTH'] ?? 0) > LONGEST_BODY) {
        refuse(413, 'Request too large: the body is over ' . LONGEST_BODY . ' bytes');
    }
    $field = $_POST['files'] ?? null;
    if (!is_string($field)) {
        refuse(400, 'Bad request: the form has no "files" field');
    }
    return $field;
}

// The first bzip2 stream of $data, decompressed no further than just past LONGEST_LIST: bzread
// decodes only as much as is asked of it, so a small bomb never grows in memory. Bytes after the
// stream are ignored. False when the data is not bzip2 or the stream is cut short.
function decompress_bounded(string $data): string|false
{
    if ($data === '') {
        return '';
    }
    $stream = @bzopen('data://application/octet-stream;base64,' . base64_encode($data), 'r');
    if ($stream === false) {
        return false;
    }
    $text = '';
    while (!feof($stream) && strlen($text) <= LONGEST_LIST) {
        $piece = @bzread($stream, 65536);
        if ($piece === false) {
            return false;
        }
        $text .= $piece;
    }
    bzclose($stream);
    return $text;
}

function is_unsafe(string $path): bool
{
    if ($path === '' || $path[0] === '/' || str_contains($path, "\0")) {
        return true;
    }
    foreach (explode('/', $path) as $component) {
        if ($component === '' || $component === '.' || $component === '..') {
            return true;
        }
    }
    return false;
}

// The name that starts at $position of the list; moves $position past it and its "*". One name at
// a time: a list of a million names must not become an array of a million strings.
function next_name(string $list, int &$position): string
{
    $end = strpos($list, '*', $position);
    $end = $end === false ? strlen($list) : $end;
    $name = substr($list, $position, $end - $position);
    $position = $end + 1;
    return $name;
}

// Every name must be a safe .bz2 name, and there may be no more than a batch can hold.
function check_names(string $list): void
{
    $count = 0;
    for ($position = 0; $position <= strlen($list);) {
        if ($count === MOST_NAMES) {
            refuse(400, 'Bad request: more than ' . MOST_NAMES . ' names in one batch');
        }
        $count++;
        $name = next_name($list, $position);
        if (!str_ends_with($name, '.bz2')) {
            refuse(400, 'Bad request: not a .bz2 name: ' . $name);
        }
        if (is_unsafe(str_replace('\\', '/', $name))) {
            refuse(400, 'Bad request: unsafe name in the request list: ' . $name);
        }
    }
}

// A name given twice would send its file twice: one small request could ask for gigabytes.
function refuse_repeats(string $list): void
{
    $seen = [];
    for ($position = 0; $position <= strlen($list);) {
        $name = next_name($list, $position);
        if (isset($seen[$name])) {
            refuse(400, 'Bad request: a name is requested twice: ' . $name);
        }
        $seen[$name] = true;
    }
}

function request_list(string $field): string
{
    $list = decompress_bounded($field);
    if ($list === false) {
        refuse(400, 'Bad request: "files" is not bzip2 data');
    }
    if (strlen($list) > LONGEST_LIST) {
        refuse(400, 'Bad request: the request list is over ' . LONGEST_LIST . ' bytes');
    }
    if ($list === '') {
        refuse(400, 'Bad request: the request list is empty');
    }
    check_names($list);
    refuse_repeats($list);
    return $list;
}

// The kernel's own path of the open file whose fstat() is $opened and that was opened as
// $expected, read from /proc/self/fd, or false. Unlike a path resolved again, it names the very
// file that was opened, whatever a link swapped since.
function opened_path(array $opened, string $expected): string|false
{
    static $number = null;  // the descriptor of the last file, most likely the next one's too
    // No other descriptor of this worker holds a content file (each is closed before the next is
    // opened, and a batch names no file twice), so a descriptor at $expected is this file.
    if ($number !== null && @readlink('/proc/self/fd/' . $number) === $expected) {
        return $expected;
    }
    $candidates = $number === null ? [] : [$number];
    for ($pass = 0; $pass < 2; $pass++) {
        foreach ($candidates as $candidate) {
            clearstatcache();
            $named = @stat('/proc/self/fd/' . $candidate);
            if ($named !== false && $named['dev'] === $opened['dev']
                && $named['ino'] === $opened['ino']) {
                $number = $candidate;
                return @readlink('/proc/self/fd/' . $candidate);
            }
        }
        $candidates = array_diff(@scandir('/proc/self/fd') ?: [], ['.', '..']);
    }
    return false;
}

// The regular file that $name names below $root, opened for reading, or false. It is opened
// first and checked after, by the path the kernel holds for the open file: a folder swapped for a
// link to elsewhere at any moment gives a path outside the folder.
function open_file(string $root, string $name)
{
    $path = $root . '/' . str_replace('\\', '/', $name);
    // "n" opens without waiting (O_NONBLOCK): the open of a FIFO would otherwise hold the worker
    // until a writer came, and a check before the open cannot tell what the open will find. A
    // regular file reads the same either way; anything else is refused below.
    $file = @fopen($path, 'rbn');
    if ($file === false) {
        return false;
    }
    $opened = fstat($file);
    $regular = $opened !== false && ($opened['mode'] & 0170000) === 0100000;
    $real = $regular ? opened_path($opened, $path) : false;
    if ($real === false || !str_starts_with($real, $root . '/')) {
        fclose($file);
        return false;
    }
    return $file;
}

function send_files(string $root, string $list): void
{
    header('Content-Type: application/octet-stream');
    for ($position = 0; $position <= strlen($list);) {
        $name = next_name($list, $position);
        $file = open_file($root, $name);
        if ($file === false) {
            echo 'Missing ', $name;
            return;
        }
        while (!feof($file)) {
            $piece = fread($file, PIECE_BYTES);
            if ($piece === false) {
                return;  // the answer ends short; the launcher notices the missing streams
            }
            echo $piece;
        }
        fclose($file);
    }
}

send_files(content_root(), request_list(check_request()));
