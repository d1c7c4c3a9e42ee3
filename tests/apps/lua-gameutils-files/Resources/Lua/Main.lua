-- The file, zip and MD5 members of the GameUtils table as scripts call them, in a folder of the
-- persistent data folder.
local failed = 0

local function check(what, got, want)
    if got ~= want then
        failed = failed + 1
        print("FAIL " .. what .. ": got " .. tostring(got) .. ", want " .. tostring(want))
    end
end

local function fails(what, want, f, ...)
    local ok, err = pcall(f, ...)
    if ok then
        failed = failed + 1
        print("FAIL " .. what .. ": no error")
    elseif not string.find(tostring(err), want, 1, true) then
        failed = failed + 1
        print("FAIL " .. what .. ": error '" .. tostring(err) .. "' does not name '" .. want .. "'")
    end
end

local root = Application.persistentDataPath .. "/files"
local zip = Application.dataPath .. "/fixtures/content.zip"

local function texts()
    GameUtils.CreateDirectory(root .. "/a/b")
    check("a folder is no file", GameUtils.FileExists(root .. "/a/b"), false)
    local path = root .. "/a/b/t.txt"
    GameUtils.SaveFileText(path, "中文 text")
    check("FileExists", GameUtils.FileExists(path), true)
    check("LoadFileText", GameUtils.LoadFileText(path), "中文 text")
    GameUtils.SaveFileText(path, nil)
    check("nil text leaves the file", GameUtils.LoadFileText(path), "中文 text")
    GameUtils.SaveFileText(path, "")
    check("empty text empties the file", GameUtils.LoadFileText(path), "")
    check("LoadFileText of a missing file", GameUtils.LoadFileText(root .. "/none"), nil)
    -- A folder that is not there: one error line, nothing raised.
    GameUtils.SaveFileText(root .. "/no/such/x.txt", "x")
    check("nothing created", GameUtils.FileExists(root .. "/no/such/x.txt"), false)
end

local function bytes()
    local path = root .. "/bin"
    GameUtils.SaveFileBytes(path, "a\0b")
    local b = GameUtils.LoadFileBytes(path)
    check("byte array length", b.Length, 3)
    check("byte 0", b[0], 97)
    check("byte 1", b[1], 0)
    -- The array object goes back in as it came out; a table of numbers fits too.
    GameUtils.SaveFileBytes(root .. "/copy", b)
    check("array saved", GameUtils.MD5file(root .. "/copy"), GameUtils.MD5file(path))
    GameUtils.SaveFileBytes(root .. "/table", {104, 105})
    check("table saved", GameUtils.LoadFileText(root .. "/table"), "hi")
    check("LoadFileBytes of a missing file", GameUtils.LoadFileBytes(root .. "/none"), nil)
end

local function md5AndDelete()
    local path = root .. "/abc"
    GameUtils.SaveFileText(path, "abc")
    check("MD5file", GameUtils.MD5file(path), "900150983cd24fb0d6963f7d28e17f72")
    GameUtils.SaveFileText(path, "")
    check("MD5file of nothing", GameUtils.MD5file(path), "d41d8cd98f00b204e9800998ecf8427e")
    fails("MD5file of a missing file", "md5file() fail, error:", GameUtils.MD5file, root .. "/none")
    GameUtils.FileDelete(path)
    check("deleted", GameUtils.FileExists(path), false)
    GameUtils.FileDelete(path)
    fails("FileDelete of a folder", "is a folder", GameUtils.FileDelete, root .. "/a")
end

local function unzip()
    GameUtils.UnzipFileByPath(zip, root .. "/byPath")
    check("top entry", GameUtils.LoadFileText(root .. "/byPath/top.txt"), "top")
    check("deep entry", GameUtils.LoadFileText(root .. "/byPath/sub/dir/deep.txt"), "deep")
    check("unicode name", GameUtils.LoadFileText(root .. "/byPath/中文.txt"), "unicode")
    check("nothing escaped", GameUtils.FileExists(root .. "/escape.txt"), false)

    -- Backslashes in the output folder are folder separators.
    GameUtils.UnzipFileByBytes(GameUtils.LoadFileBytes(zip), root .. "\\byBytes")
    check("by bytes", GameUtils.LoadFileText(root .. "/byBytes/sub/dir/deep.txt"), "deep")

    local buffer = ByteBuffer.New(GameUtils.LoadFileBytes(zip))
    GameUtils.UnzipOneFile(buffer, root .. "/byStream")
    check("by stream", GameUtils.LoadFileText(root .. "/byStream/top.txt"), "top")
    check("stream closed", buffer.CanRead, false)

    fails("UnzipFileByPath of a missing file", "No such file or directory", GameUtils.UnzipFileByPath,
          root .. "/missing.zip", root .. "/x")
    fails("UnzipFileByBytes of nil", "the bytes are null", GameUtils.UnzipFileByBytes, nil, root .. "/x")
    fails("UnzipFileByBytes of no zip", "not a zip archive", GameUtils.UnzipFileByBytes, "plain text", root .. "/x")
end

function Main()
    GameUtils.DeleteDirectory(root)
    texts()
    bytes()
    md5AndDelete()
    unzip()
    GameUtils.DeleteDirectory(root)
    check("folder deleted", GameUtils.FileExists(root .. "/a/b/t.txt"), false)
    GameUtils.DeleteDirectory(root)
    print("GameUtils file checks done, failed: " .. failed)
end
