// Gives every player a database of its own, as soon as the player signs up: "userdb-" followed
// by the user name in hex. Only that player may read or write it (the database's members), and
// its validation function refuses every other writer, design documents and deletions.
// Talks to the server only through its HTTP API, so it serves a CouchDB cluster as well.
// Usage: node provision.js URL   (admin name and password in CLOUD_ADMIN_NAME/CLOUD_ADMIN_PASSWORD)
'use strict';

const base = process.argv[2].replace(/\/+$/, '');
const auth = 'Basic ' + Buffer.from(process.env.CLOUD_ADMIN_NAME + ':' +
                                    process.env.CLOUD_ADMIN_PASSWORD).toString('base64');

const validate = function (newDoc, oldDoc, userCtx, secObj) {
  if (userCtx.roles.indexOf('_admin') !== -1) {
    return;
  }
  var owner = secObj && secObj.members && secObj.members.names ? secObj.members.names[0] : null;
  if (!owner || userCtx.name !== owner) {
    throw({forbidden: 'only the owner writes here'});
  }
  if (newDoc._id.indexOf('_design/') === 0 || newDoc._deleted) {
    throw({forbidden: 'players only add and change records'});
  }
};

async function call(method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: {'Authorization': auth, 'Content-Type': 'application/json'},
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return {status: response.status, body: text ? JSON.parse(text) : null};
}

async function provision(name) {
  const db = '/userdb-' + Buffer.from(name, 'utf8').toString('hex');
  const made = await call('PUT', db);
  if (made.status !== 201 && made.status !== 412) {
    throw new Error('cannot create ' + db + ': ' + made.status);
  }
  await call('PUT', db + '/_security',
             {admins: {names: [], roles: []}, members: {names: [name], roles: []}});
  const design = await call('GET', db + '/_design/access');
  if (design.status === 404) {
    await call('PUT', db + '/_design/access', {validate_doc_update: validate.toString()});
  }
}

async function main() {
  let since = 0;
  for (;;) {
    let changes;
    try {
      changes = await call('GET', '/_users/_changes?feed=longpoll&include_docs=true&timeout=10000&since=' +
                           encodeURIComponent(since));
    } catch (error) {
      await new Promise((resolve) => setTimeout(resolve, 200));
      continue;
    }
    if (changes.status !== 200) {
      await new Promise((resolve) => setTimeout(resolve, 200));
      continue;
    }
    for (const change of changes.body.results) {
      const doc = change.doc;
      if (doc && !doc._deleted && doc.type === 'user' && typeof doc.name === 'string') {
        try {
          await provision(doc.name);
        } catch (error) {
          console.error(String(error));
        }
      }
    }
    since = changes.body.last_seq;
  }
}

main();
